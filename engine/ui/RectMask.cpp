#include "engine/ui/RectMask.h"

#include "engine/core/Node.h"

namespace eng {

bool RectMask::contains(Vec2 screen) const {
    const Node* n = node();
    if (!n) return false;
    Vec2 lo, hi;
    n->cornerBounds(Affine{}, lo, hi);
    return screen.x >= lo.x && screen.x <= hi.x && screen.y >= lo.y && screen.y <= hi.y;
}

}  // namespace eng
