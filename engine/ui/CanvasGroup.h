#pragma once
#include "engine/tween/TweenTargets.h"
#include "engine/ui/UiComponent.h"

namespace eng {

// An alpha group: its alpha multiplies into everything drawn on its node and under it. It
// can also make the selectables under it inert and let the pointer pass through them.
class CanvasGroup final : public ComponentOf<CanvasGroup, UiComponent>, public AlphaTarget {
public:
    static constexpr std::string_view kTypeName = "CanvasGroup";

    // Multiplied into the alpha of everything on and under the node, 0..1.
    float alpha() const { return alpha_; }
    void setAlpha(float alpha);
    // Selectables under the group answer the pointer.
    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    // Graphics under the group take the pointer (off: it passes through to what lies below).
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }

    float tweenAlpha() const override { return alpha_; }
    void setTweenAlpha(float alpha) override { setAlpha(alpha); }
    Role uiRole() const override { return Role::Group; }
    void fields(FieldVisitor& visitor) override;

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace eng
