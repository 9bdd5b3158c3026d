/*
 * Clamps alpha to 0..1 when set, tweens included, and hands the group's settings to a field
 * visitor.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace eng {

void CanvasGroup::setAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::fields(FieldVisitor& visitor) {
    visitor.field("alpha", alpha_);
    visitor.field("interactable", interactable_);
    visitor.field("blocksRaycasts", blocksRaycasts_);
}

}  // namespace eng
