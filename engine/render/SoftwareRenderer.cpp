#include "engine/render/SoftwareRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {
SDL_Surface* makeSurface(int width, int height) {
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) Log::error(std::string("software renderer: no surface: ") + SDL_GetError());
    return s;
}
}  // namespace

SoftwareRenderer::SoftwareRenderer(int width, int height) : surface_(makeSurface(width, height)) {
    rasterizer_.setTarget(surface_);
}

SoftwareRenderer::~SoftwareRenderer() {
    if (surface_) SDL_FreeSurface(surface_);
}

Vec2 SoftwareRenderer::outputSize() const {
    if (!surface_) return {};
    return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
}

void SoftwareRenderer::resize(int width, int height) {
    if (surface_ && surface_->w == width && surface_->h == height) return;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = makeSurface(width, height);
    rasterizer_.setTarget(surface_);
}

void SoftwareRenderer::beginFrame(Color clear) {
    beginCoveredFrame();
    rasterizer_.clear(clear);
}

void SoftwareRenderer::beginCoveredFrame() {
    startStats();
    rasterizer_.setClip(std::nullopt);
}

void SoftwareRenderer::setClip(const std::optional<PixelRect>& clip) { rasterizer_.setClip(clip); }

void SoftwareRenderer::drawTriangles(const TextureRef& texture, std::span<const SDL_Vertex> vertices,
                                     std::span<const int> indices) {
    if (indices.empty()) return;
    const SoftTexture* soft = nullptr;
    if (texture.get()) {
        auto* entry = textures_.get(
            texture, [&](const Picture& p) { return SoftTexture::fromPicture(p, texture.alphaMask); },
            [](const Picture& p, std::unique_ptr<SoftTexture>& t) { t->refresh(p); });
        if (!entry) return;
        soft = entry->get();
    }
    countDraw(indices.size());
    rasterizer_.drawTriangles(soft, vertices, indices);
}

void SoftwareRenderer::endFrame() {
    finishStats();
    textures_.endFrame([](std::unique_ptr<SoftTexture>&) {});
}

bool SoftwareRenderer::savePng(const std::string& path) const {
    if (!surface_) return false;
    if (IMG_SavePNG(surface_, path.c_str()) != 0) {
        Log::warn("screenshot not saved to " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

SDL_Color SoftwareRenderer::pixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    const uint8_t* p = row + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace eng
