/*
 * Draws frames through a borrowed SDL_Renderer, with pictures uploaded to cached textures on first
 * use. A frame runs from beginFrame, which resets clip and viewport and clears, through setClip
 * and drawTriangles to endFrame, which presents it. readBack serves both endFrame, for the kept
 * copy, and saveScreenshot inside a frame. With a null renderer the drawing calls do nothing,
 * though frame statistics still start and finish.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Copy a picture's pixels into a texture of its size (RGBA32; other formats are converted).
void upload(SDL_Texture* texture, SDL_Surface* surface) {
    // Matching pixels go up directly; the surface's own pitch is passed on because its rows may be
    // padded.
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
        return;
    }
    // If the conversion fails, the texture keeps the contents it had.
    if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)) {
        SDL_UpdateTexture(texture, nullptr, rgba->pixels, rgba->pitch);
        SDL_FreeSurface(rgba);
    }
}

// Returns null for a picture without a surface or when SDL refuses the texture; otherwise the
// caller owns the result.
SDL_Texture* makeTexture(SDL_Renderer* renderer, const Picture& picture) {
    SDL_Surface* surface = picture.surface();
    if (!surface) return nullptr;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!texture) {
        Log::warn("no texture for " + picture.source() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    upload(texture, surface);
    return texture;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
    if (renderer_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// SDL textures belong to their renderer, so the SDL renderer must still exist here unless
// releaseTextures ran before it went away.
SdlRenderer::~SdlRenderer() {
    releaseTextures();
    if (lastFrame_) SDL_FreeSurface(lastFrame_);
}

void SdlRenderer::releaseTextures() {
    textures_.clear([](SDL_Texture*& t) { SDL_DestroyTexture(t); });
}

Vec2 SdlRenderer::outputSize() const {
    // Only the view's size counts as output; its offset is applied by the viewport, so callers
    // keep drawing from (0, 0).
    if (view_) return {static_cast<float>(view_->w), static_cast<float>(view_->h)};
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderer::beginFrame(Color clear) {
    startStats();
    inFrame_ = true;
    if (!renderer_) return;
    // SDL keeps clip and viewport between frames, so the last frame's settings would otherwise
    // carry over into this one.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    const SDL_Color colour{Color::toByte(clear.r), Color::toByte(clear.g), Color::toByte(clear.b), 255};
    if (!view_) {
        SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
        SDL_RenderClear(renderer_);
        return;
    }
    // Clearing ignores the viewport: black bars over the whole target, then the view in its colour.
    // Clips, geometry and reading back are all relative to the viewport from here on.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect view{view_->x, view_->y, view_->w, view_->h};
    SDL_RenderSetViewport(renderer_, &view);
    // The fill goes through the blend mode set in the constructor, and alpha 255 makes it replace
    // the black beneath.
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    const SDL_Rect whole{0, 0, view.w, view.h};
    SDL_RenderFillRect(renderer_, &whole);
}

void SdlRenderer::setClip(const std::optional<PixelRect>& clip) {
    if (!renderer_) return;
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    // SDL treats an empty clip rect as none at all; clip to a pixel off the output instead.
    SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
    if (clip->empty()) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::drawTriangles(const TextureRef& texture, std::span<const SDL_Vertex> vertices,
                                std::span<const int> indices) {
    if (!renderer_ || indices.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    // An empty reference leaves sdlTexture null, which SDL_RenderGeometry draws as plain vertex
    // colour.
    if (texture.get()) {
        // The first callback makes a new texture, the second writes the picture's pixels into one
        // that already exists.
        SDL_Texture** entry = textures_.get(
            texture, [this](const Picture& p) { return makeTexture(renderer_, p); },
            [](const Picture& p, SDL_Texture*& t) {
                if (SDL_Surface* s = p.surface()) upload(t, s);
            });
        // Without an entry the batch is dropped rather than drawn flat, and it is not counted in
        // the statistics.
        if (!entry) return;
        sdlTexture = *entry;
    }
    countDraw(indices.size());
    SDL_RenderGeometry(renderer_, sdlTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

// Copies the current viewport into a new surface that the caller must free; null when the output
// is empty or SDL fails.
SDL_Surface* SdlRenderer::readBack() const {
    Vec2 size = outputSize();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

void SdlRenderer::endFrame() {
    finishStats();
    inFrame_ = false;
    if (!renderer_) return;
    // Reading back has to come before SDL_RenderPresent, after which the back buffer's contents
    // are undefined.
    if (keepFrames_) {
        if (SDL_Surface* s = readBack()) {
            // The old copy is freed only once a new one exists, so a failed read keeps the
            // previous picture.
            if (lastFrame_) SDL_FreeSurface(lastFrame_);
            lastFrame_ = s;
        }
    }
    SDL_RenderPresent(renderer_);
    textures_.endFrame([](SDL_Texture*& t) { SDL_DestroyTexture(t); });
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    SDL_Surface* shot = nullptr;
    bool owned = false;
    // Inside a frame the shot is a fresh surface holding what has been drawn so far, and is freed
    // below. Between frames it is lastFrame_, which stays with the renderer and is null unless a
    // frame was kept.
    if (inFrame_ && renderer_) {
        shot = readBack();
        owned = true;
    } else {
        shot = lastFrame_;
    }
    if (!shot) {
        Log::warn("screenshot not saved to " + path + ": no frame to read back");
        return false;
    }
    bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) Log::warn("screenshot not saved to " + path + ": " + IMG_GetError());
    if (owned) SDL_FreeSurface(shot);
    return ok;
}

}  // namespace eng
