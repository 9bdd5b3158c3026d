#pragma once
#include "engine/core/Vec2.h"

namespace eng {

// How the window's coordinates (top-left origin, in window points) become the game's screen
// (bottom-left origin, in drawable pixels, inside the 16:9 view). On a high-DPI display the
// drawable has more pixels than the window has points; on a display of another shape the
// view is the largest centred 16:9 rect of the drawable, with bars around it.
class ScreenMapping {
public:
    static constexpr float kAspect = 16.0f / 9.0f;

    // A window of this size whose drawable is the same size: no scale, no bars.
    explicit ScreenMapping(Vec2 windowSize = {1280, 720}) : ScreenMapping(windowSize, windowSize) {}
    // A window of this size in points, a drawable of this size in pixels.
    ScreenMapping(Vec2 windowSize, Vec2 drawableSize);

    Vec2 windowSize() const { return window_; }
    Vec2 drawableSize() const { return drawable_; }
    // Drawable pixels per window point, in x and y.
    Vec2 pixelScale() const { return scale_; }
    // The view's top-left corner in drawable pixels (what SDL_RenderSetViewport wants).
    Vec2 viewOrigin() const { return viewOrigin_; }
    // The view's size in pixels: the game's screen size.
    Vec2 viewSize() const { return viewSize_; }

    // A point of the window (points, y down) on the game's screen (pixels, y up).
    Vec2 toScreen(Vec2 windowPoint) const;
    // A finger position as SDL reports it (0 to 1 across the window) on the game's screen.
    Vec2 fingerToScreen(Vec2 normalised) const { return toScreen(normalised.scaled(window_)); }

    // A window size for a screen: the size wanted, shrunk in its own shape (never grown) until it
    // fits the room, in whole points, and never below the minimum.
    static Vec2 fitInside(Vec2 wanted, Vec2 room, Vec2 minimum);

private:
    Vec2 window_;
    Vec2 drawable_;
    Vec2 scale_{1, 1};
    Vec2 viewOrigin_;
    Vec2 viewSize_;
};

}  // namespace eng
