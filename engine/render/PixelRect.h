#pragma once
#include <algorithm>

namespace eng {

// A rectangle of output pixels, origin at the top-left, y down.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    // The overlap of two rects (empty when they do not meet).
    PixelRect intersect(const PixelRect& o) const {
        int x0 = std::max(x, o.x);
        int y0 = std::max(y, o.y);
        int x1 = std::min(x + w, o.x + o.w);
        int y1 = std::min(y + h, o.y + o.h);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    bool operator==(const PixelRect&) const = default;
};

}  // namespace eng
