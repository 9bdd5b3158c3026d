/*
 * Turns pointer positions into a number in a range and shows that number through the anchors of
 * two nodes. A press or drag goes through along() to a fraction, then setNormalizedValue() and
 * setValue(), which clamps, stores, moves the anchors and runs the handlers. The offset taken in
 * onPointerDown() is shared state that later drags subtract.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/PointerEvent.h"

namespace eng {

namespace {
bool horizontal(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
}
bool reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

}  // namespace

float Slider::clampValue(float v) const {
    // The range may be given backwards, and std::clamp needs its low bound first.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void Slider::setValue(float value) {
    const float v = clampValue(value);
    // A handler that sets the same value again ends here, so it does not loop. Value and anchors
    // are already updated when handlers run.
    if (v == value_) return;
    value_ = v;
    updateVisuals();
    onValueChanged_.invoke(v);
}

void Slider::setValueWithoutNotify(float value) {
    value_ = clampValue(value);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A backwards range works: with min 10, max 0 and value
    // 7.5 this gives -2.5 / -10 = 0.25.
    if (max_ == min_) return 0.0f;
    return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) { setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::setRange(float min, float max) {
    min_ = min;
    max_ = max;
    setValue(value_);
    // setValue() returns early when the value still fits, yet its fraction has changed: 5 is 0.5
    // of 0..10 but 0.25 of 0..20.
    updateVisuals();
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    setValue(value_);
}

Node* Slider::slideArea() const {
    if (Node* h = handle_.get(); h && h->parent()) return h->parent();
    if (Node* f = fill_.get(); f && f->parent()) return f->parent();
    return node();
}

float Slider::along(Vec2 screen) const {
    Node* area = slideArea();
    if (!area) return 0.0f;
    // The offset is in the area's local units, so it comes off after the conversion.
    const Vec2 local = area->worldToLocal(screen) - grabOffset_;
    const Vec2 lo = area->rectMin();
    const Vec2 size = area->size();
    const bool h = horizontal(direction_);
    const float extent = h ? size.x : size.y;
    if (extent <= 0.0f) return 0.0f;
    float t = ((h ? local.x - lo.x : local.y - lo.y)) / extent;
    t = std::clamp(t, 0.0f, 1.0f);
    // With RightToLeft, a pointer 50 units into a 200-unit area gives 0.25, returned as 0.75.
    return reversed(direction_) ? 1.0f - t : t;
}

void Slider::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    if (!isInteractable()) return;
    // Cleared on each accepted press, or an offset from an earlier handle grab would shift this
    // one.
    grabOffset_ = {};
    Node* area = slideArea();
    Node* h = handle_.get();
    if (area && h && h->rectContains(event.position)) {
        // Keep where on the handle it was taken.
        grabOffset_ = area->worldToLocal(event.position) - area->worldToLocal(h->worldCenter());
        if (horizontal(direction_)) grabOffset_.y = 0.0f;
        else grabOffset_.x = 0.0f;
        // Taking the handle leaves the value alone until a drag. Grabbed 4 units past its centre
        // and dragged to 124, it reads as 120.
        return;
    }
    setNormalizedValue(along(event.position));
}

void Slider::onDrag(const PointerEvent& event) {
    if (!isInteractable()) return;
    setNormalizedValue(along(event.position));
}

void Slider::awake() {
    Selectable::awake();
    // Assigned directly, so bringing the starting value into range runs no handlers.
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::update(float dt) {
    Selectable::update(dt);
    // The setters for direction, fill and handle only store; their effect shows from here.
    updateVisuals();
}

void Slider::updateVisuals() {
    const float t = normalizedValue();
    const bool h = horizontal(direction_);
    const bool rev = reversed(direction_);
    if (Node* f = fill_.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (h) {
            if (rev) lo.x = 1.0f - t;
            else hi.x = t;
        } else {
            if (rev) lo.y = 1.0f - t;
            else hi.y = t;
        }
        // Anchors are written only on a difference, since this runs on every update.
        if (f->anchorMin() != lo || f->anchorMax() != hi) f->setAnchors(lo, hi);
    }
    if (Node* hd = handle_.get()) {
        const float at = rev ? 1.0f - t : t;
        Vec2 lo = h ? Vec2{at, 0.0f} : Vec2{0.0f, at};
        Vec2 hi = h ? Vec2{at, 1.0f} : Vec2{1.0f, at};
        if (hd->anchorMin() != lo || hd->anchorMax() != hi) hd->setAnchors(lo, hi);
    }
}

void Slider::fields(FieldVisitor& visitor) {
    Selectable::fields(visitor);
    visitor.field("minValue", min_);
    visitor.field("maxValue", max_);
    visitor.field("value", value_);
    visitor.field("wholeNumbers", whole_);
    visitor.field("direction", direction_);
    visitor.field("fillRect", fill_);
    visitor.field("handleRect", handle_);
}

}  // namespace eng
