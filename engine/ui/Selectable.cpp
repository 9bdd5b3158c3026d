/*
 * Keeps a control's hover and press state and shows it as a tint on a target graphic. The pointer
 * handlers and setInteractable change a flag, then call applyTint, which works the tint out
 * afresh. update does the same, so new colors or a change in a group above also show.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Node.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    applyTint();
}

bool Selectable::isInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    for (const Node* n = node(); n; n = n->parent()) {
        for (const auto& c : n->components()) {
            // One enabled group that is not interactable, on this node or any ancestor, is enough;
            // a nearer interactable group does not override it.
            if (auto* g = dynamic_cast<const CanvasGroup*>(c.get()); g && g->enabled() && !g->interactable())
                return false;
        }
    }
    return true;
}

void Selectable::setTargetGraphic(Graphic* graphic) {
    // The graphic being let go returns to white, or it would keep this control's last tint.
    if (Graphic* old = target_.get(); old && old != graphic) old->setTint(Color::white());
    target_ = graphic;
    applyTint();
}

void Selectable::awake() {
    if (!target_ && node()) target_ = node()->getComponent<Graphic>();
    applyTint();
}

void Selectable::update(float) { applyTint(); }

void Selectable::onPointerEnter(const PointerEvent&) {
    hovered_ = true;
    applyTint();
}

void Selectable::onPointerExit(const PointerEvent&) {
    hovered_ = false;
    applyTint();
}

void Selectable::onPointerDown(const PointerEvent&) {
    // A press on an inert control is not remembered, so it does not look pressed if it becomes
    // interactable while held.
    if (isInteractable()) pressed_ = true;
    applyTint();
}

void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
    applyTint();
}

void Selectable::applyTint() {
    // Without a named graphic, the one on the same node (which may be added after this).
    if (!target_ && node()) target_ = node()->getComponent<Graphic>();
    Graphic* g = target_.get();
    if (!g) return;
    Color tint = colors_.normal;
    // Disabled wins over pressed, and pressed over highlighted.
    if (!isInteractable()) tint = colors_.disabled;
    else if (pressed_) tint = colors_.pressed;
    else if (hovered_) tint = colors_.highlighted;
    g->setTint(tint);
}

void Selectable::fields(FieldVisitor& visitor) {
    visitor.field("interactable", interactable_);
    visitor.field("targetGraphic", target_);
    if (visitor.beginGroup("colors")) {
        visitor.field("normal", colors_.normal);
        visitor.field("highlighted", colors_.highlighted);
        visitor.field("pressed", colors_.pressed);
        visitor.field("disabled", colors_.disabled);
        visitor.endGroup();
    }
}

}  // namespace eng
