#pragma once
#include <SDL_render.h>

#include <optional>
#include <span>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Vec2.h"
#include "engine/render/PixelRect.h"
#include "engine/render/TextureRef.h"

namespace eng {

// What one frame cost the renderer.
struct FrameStats {
    int drawCalls = 0;
    int triangles = 0;
};

// Where frames are drawn: a window, an offscreen picture or nowhere. Coordinates are output
// pixels with the origin at the top-left and y down; the scene drawer turns the scene's
// bottom-left, y-up space into them. Textures are made from pictures on first use and
// cached by picture id until the picture dies.
class Renderer {
public:
    virtual ~Renderer() = default;

    // The size of the output in pixels.
    virtual Vec2 outputSize() const = 0;
    // Start a frame cleared to the colour.
    virtual void beginFrame(Color clear) = 0;
    // Start a frame whose first drawing covers every pixel opaquely: nothing needs clearing,
    // where the renderer can tell the difference.
    virtual void beginCoveredFrame() { beginFrame(Color{0.0f, 0.0f, 0.0f, 1.0f}); }
    // Limit drawing to a rect of the output, or lift the limit.
    virtual void setClip(const std::optional<PixelRect>& clip) = 0;
    // Draw indexed triangles that sample one texture (or none, for flat colour).
    virtual void drawTriangles(const TextureRef& texture, std::span<const SDL_Vertex> vertices,
                               std::span<const int> indices) = 0;
    // Finish the frame (show it, where there is something to show it on).
    virtual void endFrame() = 0;
    // Write the last finished frame as a PNG file; false where there is no picture to save.
    virtual bool saveScreenshot(const std::string& path) = 0;

    // Counts of the last finished frame.
    const FrameStats& lastFrameStats() const { return last_; }
    // Counts of the frame in progress.
    const FrameStats& frameStats() const { return current_; }

protected:
    void countDraw(size_t indexCount) {
        ++current_.drawCalls;
        current_.triangles += static_cast<int>(indexCount / 3);
    }
    void startStats() { current_ = {}; }
    void finishStats() { last_ = current_; }

private:
    FrameStats current_;
    FrameStats last_;
};

}  // namespace eng
