#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace eng {

// Base of the controls the player presses (buttons, toggles, sliders): an interactable flag,
// hover and press states from the pointer, and a tint transition on a target graphic
// (the graphic on the same node unless one is named).
class Selectable : public Component, public PointerHandler {
public:
    // Answers the pointer (its own flag only).
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    // Interactable itself, enabled, active, and not made inert by an alpha group above.
    bool isInteractable() const;
    // The graphic that shows the state.
    Graphic* targetGraphic() const { return target_.get(); }
    void setTargetGraphic(Graphic* graphic);
    // The tints of the states.
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& colors) { colors_ = colors; }

    // The pointer is over this control.
    bool hovered() const { return hovered_; }
    // The pointer went down on this control and has not come up yet.
    bool pressed() const { return pressed_; }

    void awake() override;
    void update(float dt) override;
    void onPointerEnter(const PointerEvent& event) override;
    void onPointerExit(const PointerEvent& event) override;
    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void fields(FieldVisitor& visitor) override;

protected:
    // Lay the tint of the current state over the target graphic.
    void applyTint();

private:
    Ref<Graphic> target_;
    ColorBlock colors_;
    bool interactable_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
};

}  // namespace eng
