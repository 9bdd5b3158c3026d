/*
 * Wraps an SDL surface that the Picture frees, with an id from an atomic counter; loadFile
 * decodes, converts and throws on failure.
 */
#include "engine/resource/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>

#include "engine/resource/ResourceError.h"

namespace eng {

namespace {
std::atomic<uint64_t> nextPictureId{1};
}

Picture::Picture(SDL_Surface* surface, std::string source)
    : surface_(surface), source_(std::move(source)), id_(nextPictureId.fetch_add(1)) {}

Picture::~Picture() {
    if (surface_) SDL_FreeSurface(surface_);
}

int Picture::width() const { return surface_ ? surface_->w : 0; }

int Picture::height() const { return surface_ ? surface_->h : 0; }

std::shared_ptr<Picture> Picture::loadFile(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw ResourceError(path, "", "a picture", std::string("an unreadable file (") + IMG_GetError() + ")");
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion returned a separate surface, so the decoded one is freed here, ahead of the
    // check, and a failed conversion leaves nothing behind.
    SDL_FreeSurface(loaded);
    if (!rgba)
        throw ResourceError(path, "", "an RGBA picture", std::string("a failed conversion (") + SDL_GetError() + ")");
    return std::make_shared<Picture>(rgba, path);
}

}  // namespace eng
