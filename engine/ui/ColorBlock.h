#pragma once
#include "engine/core/Color.h"

namespace eng {

// The tints a selectable lays over its target graphic in each state.
struct ColorBlock {
    Color normal = Color::white();
    Color highlighted = Color::fromBytes(245, 245, 245);
    Color pressed = Color::fromBytes(200, 200, 200);
    Color disabled = Color::fromBytes(200, 200, 200, 128);
};

}  // namespace eng
