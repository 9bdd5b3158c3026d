#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Node;

// A value between a minimum and a maximum, set by pressing or dragging along the slider.
// The fill rect's anchors stretch to the value and the handle's anchors follow it; the
// pointer is read against the handle's parent rect (else the fill's parent, else the
// slider's own rect). Pressing on the handle keeps the offset, so it does not jump.
class Slider final : public ComponentOf<Slider, Selectable> {
public:
    static constexpr std::string_view kTypeName = "Slider";
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    // The value, between the minimum and the maximum.
    float value() const { return value_; }
    // Set the value (clamped, and rounded with whole numbers); the change handlers run when it changes.
    void setValue(float value);
    // Set the value quietly.
    void setValueWithoutNotify(float value);
    // The value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // The range (a minimum above the maximum turns the slider round).
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setRange(float min, float max);
    // Values are rounded to whole numbers.
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool whole);
    Direction direction() const { return direction_; }
    void setDirection(Direction direction) { direction_ = direction; }
    // The rect stretched to the value and the handle moved along with it.
    Node* fillRect() const { return fill_.get(); }
    void setFillRect(Node* fill) { fill_ = fill; }
    Node* handleRect() const { return handle_.get(); }
    void setHandleRect(Node* handle) { handle_ = handle; }
    // The change handlers, called with the new value.
    Listeners<float>& onValueChanged() { return onValueChanged_; }

    unsigned pointerEvents() const override { return kDown | kUp | kDrag; }
    void onPointerDown(const PointerEvent& event) override;
    void onDrag(const PointerEvent& event) override;
    void awake() override;
    void update(float dt) override;
    void fields(FieldVisitor& visitor) override;

private:
    float clampValue(float v) const;
    Node* slideArea() const;
    // The pointer's place along the slide area, 0..1.
    float along(Vec2 screen) const;
    void updateVisuals();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool whole_ = false;
    Direction direction_ = Direction::LeftToRight;
    Ref<Node> fill_;
    Ref<Node> handle_;
    Listeners<float> onValueChanged_;
    Vec2 grabOffset_;
};

}  // namespace eng
