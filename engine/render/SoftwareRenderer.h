#pragma once
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/FrameRecord.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftTexture.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/TextureCache.h"

struct SDL_Surface;

namespace eng {

// Draws on the CPU into an offscreen RGBA picture: needs no display, and serves headless
// runs, screenshots and tests. (SDL's own software renderer cuts rotated quads into generic
// triangles and costs over ten times as much for a screen of flying words, so the
// triangles are filled by our own rasteriser.)
//
// With setPartialRedraw(true) a frame's drawing is recorded and done at endFrame: the record
// is compared with the last frame's (FrameRecord) and only the rects that changed are cleared
// and drawn again, each primitive that meets one clipped to it, giving the pixels a redraw of
// everything would give (tested frame by frame). Where little stands still (over 60 % of
// the picture changed), the first frame, or after a resize, everything is drawn.
// changedRects() tells a window which rects to copy.
class SoftwareRenderer final : public Renderer {
public:
    // An offscreen picture of that size, in pixels.
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    Vec2 outputSize() const override;
    void beginFrame(Color clear) override;
    void beginCoveredFrame() override;
    void setClip(const std::optional<PixelRect>& clip) override;
    void drawTriangles(const TextureRef& texture, std::span<const SDL_Vertex> vertices,
                       std::span<const int> indices) override;
    void endFrame() override;
    bool saveScreenshot(const std::string& path) override { return savePng(path); }

    // Write the picture as a PNG file.
    bool savePng(const std::string& path) const;
    // Change the size of the picture (its content is lost).
    void resize(int width, int height);
    // The picture drawn into (SDL_PIXELFORMAT_RGBA32).
    SDL_Surface* surface() const { return surface_; }
    // One pixel of the picture, x from the left and y from the top.
    SDL_Color pixel(int x, int y) const;
    // Textures held for pictures.
    size_t textureCount() const { return textures_.size(); }
    // The rasteriser that fills the picture.
    SoftwareRasterizer& rasterizer() { return rasterizer_; }
    // Redraw only what changed since the last frame (off by default: everything is drawn).
    void setPartialRedraw(bool on);
    bool partialRedraw() const { return partial_; }
    // The rects of the picture the last finished frame changed: the whole picture after a full
    // redraw, none when nothing changed.
    std::span<const PixelRect> changedRects() const { return changed_; }
    // After every partial redraw, draw everything again into a spare picture and compare (a
    // debug check, about twice the cost of a full redraw); mismatches are logged and counted.
    void setCheckPartial(bool on) { check_ = on; }
    // Partial redraws whose pixels differed from a full redraw's.
    int partialMismatches() const { return mismatches_; }

private:
    void drawRecorded();
    void drawAll();
    void checkPartial();
    void drawCall(const FrameRecord::Call& call, std::span<const int> indices);
    SDL_Surface* surface_ = nullptr;
    SoftwareRasterizer rasterizer_;
    TextureCache<std::unique_ptr<SoftTexture>> textures_;
    bool partial_ = false;
    Color clearColor_{};
    PixelRect clip_;
    FrameRecord record_;
    FrameRecord previous_;
    std::vector<PixelRect> changed_;
    bool check_ = false;
    SDL_Surface* checkSurface_ = nullptr;
    int mismatches_ = 0;
};

}  // namespace eng
