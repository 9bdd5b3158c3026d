#pragma once
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace eng {

// A push button: a press that goes down and comes up on it runs its click handlers.
class Button final : public ComponentOf<Button, Selectable> {
public:
    static constexpr std::string_view kTypeName = "Button";

    // The click handlers (add, remove one, remove all).
    Listeners<>& onClick() { return onClick_; }
    // Click it as the player would: runs the handlers when it is interactable.
    bool press();

    unsigned pointerEvents() const override { return kDown | kUp | kClick; }
    void onPointerClick(const PointerEvent& event) override;

private:
    Listeners<> onClick_;
};

}  // namespace eng
