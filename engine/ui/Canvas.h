#pragma once
#include "engine/ui/UiComponent.h"

namespace eng {

// The root of an interface, on a node under the scene root: scales its node by the screen
// height / 720 and sizes its rect to the screen in those units, so that everything under it
// is laid out in interface units. Follows changes of the screen size.
class Canvas final : public ComponentOf<Canvas, UiComponent> {
public:
    static constexpr std::string_view kTypeName = "Canvas";
    // Fit the node to the screen now (the walkers call this before they use the canvas).
    void refresh();

    Role uiRole() const override { return Role::Canvas; }
    void awake() override { refresh(); }
    void update(float) override { refresh(); }
};

}  // namespace eng
