#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace eng {

bool RectMask::contains(Vec2 screen) const {
    const Node* n = node();
    if (!n) return false;
    Vec2 corners[4];
    n->worldCorners(corners);
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return screen.x >= x0 && screen.x <= x1 && screen.y >= y0 && screen.y <= y1;
}

}  // namespace eng
