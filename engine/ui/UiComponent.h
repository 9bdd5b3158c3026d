#pragma once
#include "engine/core/Component.h"

namespace eng {

// Base of the interface components the scene drawer and the event system look for while
// walking the tree: graphics, alpha groups, rect masks and canvases.
class UiComponent : public Component {
public:
    enum class Role { Graphic, Group, Mask, Canvas };
    // What the walkers do with this component.
    virtual Role uiRole() const = 0;
};

}  // namespace eng
