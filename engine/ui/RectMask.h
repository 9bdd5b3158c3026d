#pragma once
#include "engine/ui/UiComponent.h"

namespace eng {

// Clips what is drawn on its node and under it to the node's rect (its bounding box on the
// screen when rotated), and keeps the pointer from hitting anything under it outside it.
class RectMask final : public ComponentOf<RectMask, UiComponent> {
public:
    static constexpr std::string_view kTypeName = "RectMask";

    // Whether a screen point lies inside the mask.
    bool contains(Vec2 screen) const;
    Role uiRole() const override { return Role::Mask; }
};

}  // namespace eng
