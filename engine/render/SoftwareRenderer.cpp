/*
 * Drawing takes one of two paths. Without partial redraw, clears, clips and triangles go to the
 * rasteriser at once, and endFrame reports the whole picture as changed. With it, beginFrame,
 * setClip and drawTriangles only fill record_, and endFrame compares that with previous_, draws
 * what differs and swaps the two. A frame is therefore begun, drawn and ended in that order, and
 * the surface holds a recorded frame only after endFrame.
 */
#include "engine/render/SoftwareRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/RasterPixels.h"

namespace eng {

namespace {
// Sizes below 1 are raised to 1, so a 0 x 0 request gives a 1 x 1 surface. Failure is logged and
// returned as null, which is why the methods here test surface_ before reading it.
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
    if (checkSurface_) SDL_FreeSurface(checkSurface_);
}

Vec2 SoftwareRenderer::outputSize() const {
    if (!surface_) return {};
    return {static_cast<float>(surface_->w), static_cast<float>(surface_->h)};
}

void SoftwareRenderer::resize(int width, int height) {
    if (surface_ && surface_->w == width && surface_->h == height) return;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = makeSurface(width, height);
    // The rasteriser keeps the raw pointer it was given, so it must be pointed at the new surface
    // before anything is drawn again.
    rasterizer_.setTarget(surface_);
}

void SoftwareRenderer::setPartialRedraw(bool on) {
    partial_ = on;
    // Frames drawn directly are not recorded, so a record kept across a switch would no longer
    // describe the pixels in the surface.
    previous_ = FrameRecord{};
}

void SoftwareRenderer::beginFrame(Color clear) {
    if (partial_) {
        startStats();
        clearColor_ = clear;
        clip_ = PixelRect{0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0};
        // The clear is only noted here; drawAll or drawRecorded carries it out once it is known
        // how much has to be redrawn.
        record_.begin(clip_.w, clip_.h, false,
                      raster::pack(Color::toByte(clear.r), Color::toByte(clear.g), Color::toByte(clear.b), 255));
        return;
    }
    beginCoveredFrame();
    rasterizer_.clear(clear);
}

void SoftwareRenderer::beginCoveredFrame() {
    startStats();
    rasterizer_.setClip(std::nullopt);
    if (partial_) {
        clip_ = PixelRect{0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0};
        // Marked as covered, the frame is never cleared: any pixel the caller leaves undrawn keeps
        // what the surface held before.
        record_.begin(clip_.w, clip_.h, true, 0);
    }
}

void SoftwareRenderer::setClip(const std::optional<PixelRect>& clip) {
    if (partial_) {
        const PixelRect all{0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0};
        clip_ = clip ? clip->intersect(all) : all;
        return;
    }
    rasterizer_.setClip(clip);
}

void SoftwareRenderer::drawTriangles(const TextureRef& texture, std::span<const SDL_Vertex> vertices,
                                     std::span<const int> indices) {
    // Leaving before the texture lookup means an empty draw neither builds a texture nor counts in
    // the statistics.
    if (indices.empty()) return;
    const SoftTexture* soft = nullptr;
    if (texture.get()) {
        // The first callback builds the texture from its picture, the second brings an existing
        // one up to date. Without an entry the draw is dropped, whereas a null picture leaves soft
        // null and draws flat colour.
        auto* entry = textures_.get(
            texture, [&](const Picture& p) { return SoftTexture::fromPicture(p, texture.alphaMask); },
            [](const Picture& p, std::unique_ptr<SoftTexture>& t) { t->refresh(p); });
        if (!entry) return;
        soft = entry->get();
    }
    countDraw(indices.size());
    if (partial_) {
        FrameRecord::Call call;
        // A borrowed pointer: the cache owns the texture, which has to live until the recorded
        // call is drawn in endFrame.
        call.texture = soft;
        call.picture = texture.get() ? texture.get()->id() : 0;
        call.version = texture.currentVersion();
        call.mask = texture.alphaMask;
        call.clip = clip_;
        record_.add(call, vertices, indices);
        return;
    }
    rasterizer_.drawTriangles(soft, vertices, indices);
}

void SoftwareRenderer::drawCall(const FrameRecord::Call& call, std::span<const int> indices) {
    rasterizer_.drawTriangles(call.texture, record_.vertices(call), indices);
}

void SoftwareRenderer::drawAll() {
    // Each run as one call.
    rasterizer_.setClip(std::nullopt);
    if (!record_.covered()) rasterizer_.clear(clearColor_);
    const auto& prims = record_.primitives();
    for (size_t p = 0; p < prims.size();) {
        const FrameRecord::Call& call = record_.calls()[static_cast<size_t>(prims[p].call)];
        size_t end = p;
        while (end < prims.size() && prims[end].call == prims[p].call) ++end;
        const int first = prims[p].firstIndex;
        // A run's indices lie one after another, so it spans from its first primitive's start to
        // its last one's end. Primitives of 6 indices at 0 and 3 at 6 give first 0, last 9 and one
        // call of 9 indices.
        const int last = prims[end - 1].firstIndex + prims[end - 1].indexCount;
        rasterizer_.setClip(call.clip);
        drawCall(call, record_.indices(FrameRecord::Primitive{prims[p].call, first, last - first, {}}));
        p = end;
    }
    rasterizer_.setClip(std::nullopt);
}

void SoftwareRenderer::drawRecorded() {
    // A false result means too much changed, or there is nothing to compare with, so the list is
    // replaced by one rect of the whole picture.
    if (!record_.changedSince(previous_, 0.6f, changed_)) {
        changed_.assign(1, PixelRect{0, 0, record_.width(), record_.height()});
        drawAll();
    } else {
        for (const PixelRect& rect : changed_) {
            if (!record_.covered()) {
                rasterizer_.setClip(rect);
                // Uses fill because clear ignores the clip and would wipe the pixels outside this
                // rect that are being kept.
                rasterizer_.fill(clearColor_);
            }
            // Primitives are visited in recorded order, since blending depends on what already
            // lies beneath.
            for (const FrameRecord::Primitive& prim : record_.primitives()) {
                if (prim.bounds.intersect(rect).empty()) continue;
                const FrameRecord::Call& call = record_.calls()[static_cast<size_t>(prim.call)];
                // Both limits apply: a call clipped to x 0..100 meeting a rect at 80..120 draws
                // only 80..100.
                rasterizer_.setClip(call.clip.intersect(rect));
                drawCall(call, record_.indices(prim));
            }
        }
        rasterizer_.setClip(std::nullopt);
        if (check_ && surface_) checkPartial();
    }
    // Swapped last, because drawing and checkPartial both read record_; this frame then becomes
    // the one the next is compared with.
    std::swap(record_, previous_);
}

void SoftwareRenderer::checkPartial() {
    if (!checkSurface_ || checkSurface_->w != surface_->w || checkSurface_->h != surface_->h) {
        if (checkSurface_) SDL_FreeSurface(checkSurface_);
        checkSurface_ = makeSurface(surface_->w, surface_->h);
        if (!checkSurface_) return;
    }
    // A covered frame leaves nothing of the last one; a cleared one clears everything.
    SDL_BlitSurface(surface_, nullptr, checkSurface_, nullptr);
    rasterizer_.setTarget(checkSurface_);
    drawAll();
    // The target goes back to the real picture before comparing, or the next frame would be drawn
    // into the spare one.
    rasterizer_.setTarget(surface_);
    for (int y = 0; y < surface_->h; ++y) {
        const auto* a = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
        const auto* b =
            static_cast<const uint8_t*>(checkSurface_->pixels) + static_cast<ptrdiff_t>(y) * checkSurface_->pitch;
        // Only the w * 4 bytes of pixels are compared, as the rest of a row's pitch is padding.
        // The first differing row ends the check, so a frame adds at most one mismatch.
        if (std::memcmp(a, b, static_cast<size_t>(surface_->w) * 4) != 0) {
            ++mismatches_;
            Log::warn("software renderer: a partial redraw differs from a full one in row " + std::to_string(y));
            return;
        }
    }
}

void SoftwareRenderer::endFrame() {
    // Recorded calls are drawn before the texture cache ends its frame, while the textures they
    // point to are still held.
    if (partial_) drawRecorded();
    else changed_.assign(1, PixelRect{0, 0, surface_ ? surface_->w : 0, surface_ ? surface_->h : 0});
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
    // Pitch counts bytes, so the row is found through a byte pointer: pixel (3, 2) starts at 2 *
    // pitch + 12. RGBA32 stores its bytes in the order red, green, blue, alpha on every platform.
    const auto* row = static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    const uint8_t* p = row + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace eng
