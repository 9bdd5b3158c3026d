/*
 * Scrolls by changing the content node's anchored position. Positions are compared in the
 * viewport's local space, and a shift found there goes through moveContent, which converts it to
 * the space of the content's parent. Dragging, scrollIntoView and update all end in clamp, which
 * closes gaps at the edges when movement is Clamped. onDrag depends on the pointer and content
 * positions that onBeginDrag stored.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/PointerEvent.h"

namespace eng {

Node* ScrollRect::viewport() const {
    if (Node* v = viewport_.get()) return v;
    return node();
}

bool ScrollRect::bounds(Bounds& content, Bounds& view) const {
    Node* c = content_.get();
    Node* v = viewport();
    if (!c || !v) return false;
    c->cornerBounds(v->worldMatrix().inverse(), content.min, content.max);
    view.min = v->rectMin();
    view.max = view.min + v->size();
    return true;
}

// The delta goes from the viewport's space to world space and then into the content's parent's
// space, so scale or rotation between the two nodes does not distort the move. Content without a
// parent takes the world vector as it is.
void ScrollRect::moveContent(Vec2 delta) {
    Node* c = content_.get();
    Node* v = viewport();
    if (!c || !v || (delta.x == 0.0f && delta.y == 0.0f)) return;
    const Vec2 world = v->worldMatrix().applyVector(delta);
    const Vec2 inParent = c->parent() ? c->parent()->worldMatrix().inverse().applyVector(world) : world;
    c->setAnchoredPosition(c->anchoredPosition() + inParent);
}

void ScrollRect::clamp() {
    if (movement_ != Movement::Clamped) return;
    Bounds content, view;
    if (!bounds(content, view)) return;
    const Vec2 pivot = content_->pivot();
    Vec2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if ((axis == 0 && !horizontal_) || (axis == 1 && !vertical_)) continue;
        float cmin = axis == 0 ? content.min.x : content.min.y;
        float cmax = axis == 0 ? content.max.x : content.max.y;
        const float vmin = axis == 0 ? view.min.x : view.min.y;
        const float vmax = axis == 0 ? view.max.x : view.max.y;
        // Smaller content counts as the viewport's size, grown round its pivot.
        const float excess = (vmax - vmin) - (cmax - cmin);
        // With a viewport of 0..100 and content at 20..60, excess is 60. Pivot 0 gives 20..120 and
        // a shift of -20, so the content lands at the left; pivot 1 gives -40..60 and a shift of
        // 40, so it lands at the right.
        if (excess > 0.0f) {
            const float p = axis == 0 ? pivot.x : pivot.y;
            cmin -= excess * p;
            cmax += excess * (1.0f - p);
        }
        float shift = 0.0f;
        // The content's range is now at least as long as the viewport's, so only one end can show
        // a gap. The small tolerance keeps rounding errors from moving settled content again and
        // again.
        if (cmin > vmin + 0.001f) shift = vmin - cmin;
        else if (cmax < vmax - 0.001f) shift = vmax - cmax;
        (axis == 0 ? offset.x : offset.y) = shift;
    }
    moveContent(offset);
}

ScrollRect* ScrollRect::holding(const Node& node) {
    for (const Node* n = node.parent(); n; n = n->parent()) {
        auto* view = n->getComponent<ScrollRect>();
        if (!view || !view->isActiveAndEnabled() || !view->content()) continue;
        // A node under the scroll view but outside its content does not count, and the search goes
        // on to the views further up.
        for (const Node* up = &node; up; up = up->parent())
            if (up == view->content()) return view;
    }
    return nullptr;
}

void ScrollRect::scrollIntoView(const Node& target) {
    Node* c = content_.get();
    Node* v = viewport();
    if (!c || !v) return;
    const Node* up = &target;
    while (up && up != c) up = up->parent();
    if (!up) return;
    Vec2 tmin, tmax;
    target.cornerBounds(v->worldMatrix().inverse(), tmin, tmax);
    const Vec2 vmin = v->rectMin(), vmax = vmin + v->size();
    // Along one axis: the shift that brings [lo, hi] inside [from, to], the far end first
    // (x: the left; y: the top) where it cannot all be shown.
    auto shift = [](float lo, float hi, float from, float to, bool topFirst) {
        // In a view of 0..100, a target at 120..150 shifts by -50, while one at -20..130 is too
        // long and, top first, shifts by -30.
        if (hi - lo > to - from) return topFirst ? to - hi : from - lo;
        if (lo < from) return from - lo;
        if (hi > to) return to - hi;
        return 0.0f;
    };
    Vec2 delta;
    if (horizontal_) delta.x = shift(tmin.x, tmax.x, vmin.x, vmax.x, false);
    if (vertical_) delta.y = shift(tmin.y, tmax.y, vmin.y, vmax.y, true);
    moveContent(delta);
    // Clamping comes last, so it may take back part of the move where showing the target would
    // open a gap.
    clamp();
}

void ScrollRect::viewBounds(Vec2& min, Vec2& max) const {
    min = max = {};
    if (Node* v = viewport()) v->cornerBounds(Affine(), min, max);
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds content, view;
    if (!bounds(content, view)) return {};
    auto axis = [](float cmin, float cmax, float vmin, float vmax) {
        const float range = (cmax - cmin) - (vmax - vmin);
        // Content no larger than the viewport has nowhere to scroll and reports 0. Otherwise
        // content at -50..250 in a view of 0..100 has a range of 200 and gives 50 / 200 = 0.25.
        if (range <= 0.0f) return 0.0f;
        return std::clamp((vmin - cmin) / range, 0.0f, 1.0f);
    };
    return {axis(content.min.x, content.max.x, view.min.x, view.max.x),
            axis(content.min.y, content.max.y, view.min.y, view.max.y)};
}

void ScrollRect::setNormalizedPosition(Vec2 position) {
    Bounds content, view;
    if (!bounds(content, view)) return;
    Vec2 delta;
    const float rangeX = (content.max.x - content.min.x) - (view.max.x - view.min.x);
    const float rangeY = (content.max.y - content.min.y) - (view.max.y - view.min.y);
    if (rangeX > 0.0f) delta.x = (view.min.x - std::clamp(position.x, 0.0f, 1.0f) * rangeX) - content.min.x;
    if (rangeY > 0.0f) delta.y = (view.min.y - std::clamp(position.y, 0.0f, 1.0f) * rangeY) - content.min.y;
    moveContent(delta);
}

void ScrollRect::onBeginDrag(const PointerEvent& event) {
    Node* c = content_.get();
    Node* v = viewport();
    if (!c || !v) return;
    dragging_ = true;
    // From where the press went down, so the content keeps under the pointer.
    dragStartPointer_ = v->worldToLocal(event.pressPosition);
    dragStartContent_ = c->anchoredPosition();
}

void ScrollRect::onDrag(const PointerEvent& event) {
    Node* c = content_.get();
    Node* v = viewport();
    if (!dragging_ || !c || !v) return;
    Vec2 delta = v->worldToLocal(event.position) - dragStartPointer_;
    if (!horizontal_) delta.x = 0.0f;
    if (!vertical_) delta.y = 0.0f;
    // The delta covers the whole drag, so it is applied to the starting position; adding it to the
    // current one would count earlier movement twice.
    c->setAnchoredPosition(dragStartContent_);
    moveContent(delta);
    clamp();
}

void ScrollRect::onEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::update(float) { clamp(); }

void ScrollRect::fields(FieldVisitor& visitor) {
    visitor.field("content", content_);
    visitor.field("viewport", viewport_);
    visitor.field("horizontal", horizontal_);
    visitor.field("vertical", vertical_);
    visitor.field("movement", movement_);
}

}  // namespace eng
