/*
 * Fits a centred 16:9 view into the drawable once, at construction, then maps window points into
 * it; fitInside is separate arithmetic on sizes.
 */
#include "engine/platform/ScreenMapping.h"

#include <algorithm>
#include <cmath>

namespace eng {

ScreenMapping::ScreenMapping(Vec2 windowSize, Vec2 drawableSize) : window_(windowSize), drawable_(drawableSize) {
    scale_ = {window_.x > 0 ? drawable_.x / window_.x : 1.0f, window_.y > 0 ? drawable_.y / window_.y : 1.0f};
    // The largest 16:9 rect that fits, in whole pixels, centred.
    Vec2 view = drawable_;
    // Shapes within 0.001 of 16:9 keep the whole drawable, so 1366×768 gets no bars.
    if (drawable_.y > 0 && drawable_.x / drawable_.y > kAspect + 1e-3f) view.x = std::round(drawable_.y * kAspect);
    else if (drawable_.y > 0 && drawable_.x / drawable_.y < kAspect - 1e-3f) view.y = std::round(drawable_.x / kAspect);
    viewSize_ = view;
    viewOrigin_ = {std::floor((drawable_.x - view.x) / 2), std::floor((drawable_.y - view.y) / 2)};
}

Vec2 ScreenMapping::toScreen(Vec2 windowPoint) const {
    const Vec2 pixel = windowPoint.scaled(scale_) - viewOrigin_;
    // Nothing is clamped: a point on the bars comes out negative or beyond the view's size.
    return {pixel.x, viewSize_.y - pixel.y};
}

Vec2 ScreenMapping::fitInside(Vec2 wanted, Vec2 room, Vec2 minimum) {
    float k = 1.0f;
    if (wanted.x > 0 && wanted.y > 0) k = std::min({1.0f, room.x / wanted.x, room.y / wanted.y});
    // The minimum is applied last, so it wins even where the room is smaller.
    return {std::max(minimum.x, std::floor(wanted.x * k)), std::max(minimum.y, std::floor(wanted.y * k))};
}

}  // namespace eng
