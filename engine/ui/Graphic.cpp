/*
 * Gives drawable components a default rect hit test, the fields they expose and their final byte
 * colour.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

bool Graphic::hitTest(Vec2 screen) const { return node() && node()->rectContains(screen); }

// The tint is not visited here, only the colour and the pointer flag.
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
