/*
 * Clicks from pointer or code share press(), which ignores non-interactable buttons.
 */
#include "engine/ui/Button.h"

namespace eng {

bool Button::press() {
    if (!isInteractable()) return false;
    onClick_.invoke();
    return true;
}

void Button::onPointerClick(const PointerEvent&) { press(); }

}  // namespace eng
