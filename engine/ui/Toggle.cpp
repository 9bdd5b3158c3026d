/*
 * Keeps the graphic's enabled flag equal to the switch's state: state and graphic changes end in
 * showGraphic, and awake and update repeat it, so a value written through fields shows by the next
 * update.
 */
#include "engine/ui/Toggle.h"

namespace eng {

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    // Runs last, so handlers already see the new state.
    onValueChanged_.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showGraphic();
}

void Toggle::setGraphic(Graphic* graphic) {
    graphic_ = graphic;
    showGraphic();
}

void Toggle::showGraphic() {
    if (Graphic* g = graphic_.get()) g->setEnabled(isOn_);
}

void Toggle::onPointerClick(const PointerEvent&) {
    if (isInteractable()) setIsOn(!isOn_);
}

void Toggle::awake() {
    Selectable::awake();
    showGraphic();
}

void Toggle::update(float dt) {
    Selectable::update(dt);
    showGraphic();
}

void Toggle::fields(FieldVisitor& visitor) {
    Selectable::fields(visitor);
    visitor.field("isOn", isOn_);
    visitor.field("graphic", graphic_);
}

}  // namespace eng
