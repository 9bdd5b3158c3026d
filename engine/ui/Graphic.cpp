#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

bool Graphic::hitTest(Vec2 screen) const {
    const Node* n = node();
    if (!n) return false;
    const Vec2 size = n->size();
    if (size.x <= 0.0f || size.y <= 0.0f) return false;
    const Affine& m = n->worldMatrix();
    if (m.determinant() == 0.0f) return false;
    const Vec2 local = m.inverse().apply(screen);
    const Vec2 lo = n->rectMin();
    return local.x >= lo.x && local.y >= lo.y && local.x <= lo.x + size.x && local.y <= lo.y + size.y;
}

void Graphic::fields(FieldVisitor& visitor) {
    visitor.field("color", color_);
    visitor.field("raycastTarget", raycastTarget_);
}

SDL_Color Graphic::toBytes(Color c) {
    return {Color::toByte(c.r), Color::toByte(c.g), Color::toByte(c.b), Color::toByte(c.a)};
}

SDL_Color Graphic::drawColor(float groupAlpha) const {
    Color c = color_ * tint_;
    c.a *= groupAlpha;
    return toBytes(c);
}

}  // namespace eng
