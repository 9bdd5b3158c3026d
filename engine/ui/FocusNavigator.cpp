#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace eng {

namespace {

// A stick pushed this far (of 1) along an axis moves the focus.
constexpr float kStickPush = 0.5f;
// How much a step off the line of a move weighs against a step along it.
constexpr float kAcrossWeight = 2.0f;

Selectable* selectableOn(const Node& n) {
    for (const auto& c : n.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get())) return s;
    return nullptr;
}

// The first node from n up with a live component taking presses or clicks.
const Node* pressTaker(const Node* n) {
    for (; n; n = n->parent())
        for (const auto& c : n->components()) {
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && c->isActiveAndEnabled() && (h->pointerEvents() & (PointerHandler::kDown | PointerHandler::kClick)))
                return n;
        }
    return nullptr;
}

void collect(Node& n, std::vector<Selectable*>& out) {
    if (!n.activeSelf() || n.isDestroying()) return;
    for (const auto& c : n.components())
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isInteractable()) out.push_back(s);
    for (size_t i = 0; i < n.childCount(); ++i) collect(*n.child(i), out);
}

Vec2 unit(FocusNavigator::Direction d) {
    switch (d) {
        case FocusNavigator::Direction::Up: return {0.0f, 1.0f};
        case FocusNavigator::Direction::Down: return {0.0f, -1.0f};
        case FocusNavigator::Direction::Left: return {-1.0f, 0.0f};
        case FocusNavigator::Direction::Right: return {1.0f, 0.0f};
    }
    return {};
}

// The direction a stick points in past the push, or -1.
int stickDirection(Vec2 s) {
    if (std::max(std::fabs(s.x), std::fabs(s.y)) < kStickPush) return -1;
    if (std::fabs(s.x) > std::fabs(s.y))
        return static_cast<int>(s.x > 0 ? FocusNavigator::Direction::Right : FocusNavigator::Direction::Left);
    return static_cast<int>(s.y > 0 ? FocusNavigator::Direction::Up : FocusNavigator::Direction::Down);
}

// The top-left control: the highest, then the leftmost.
Selectable* topLeft(const std::vector<Selectable*>& among) {
    Selectable* best = nullptr;
    Vec2 at;
    for (Selectable* s : among) {
        const Vec2 c = s->node()->worldCenter();
        if (!best || c.y > at.y + 0.5f || (std::fabs(c.y - at.y) <= 0.5f && c.x < at.x)) {
            best = s;
            at = c;
        }
    }
    return best;
}

// The control the focus starts on: the top-left one of those in view (a scroll view's hidden
// ones only when none is in view).
Selectable* firstControl(const EventSystem& events, const std::vector<Selectable*>& among) {
    std::vector<Selectable*> inView;
    for (Selectable* s : among)
        if (pressTaker(events.hit(s->node()->worldCenter())) == s->node()) inView.push_back(s);
    return topLeft(inView.empty() ? among : inView);
}

// A control nearest to a point.
Selectable* closest(Vec2 to, const std::vector<Selectable*>& among) {
    Selectable* best = nullptr;
    float bestDistance = 0.0f;
    for (Selectable* s : among) {
        const float d = (s->node()->worldCenter() - to).length();
        if (!best || d < bestDistance) {
            best = s;
            bestDistance = d;
        }
    }
    return best;
}

}  // namespace

Node* FocusNavigator::focused() const { return focused_.get(); }

void FocusNavigator::setFocus(Node* node, bool show) {
    comeBack_ = false;
    focused_ = node;
    shown_ = show && node;
    if (node) lastCenter_ = node->worldCenter();
}

bool FocusNavigator::isReachable(const EventSystem& events, const Selectable& control) const {
    const Node* n = control.node();
    if (!n || !n->activeInHierarchy() || n->isDestroying() || !control.isInteractable()) return false;
    const Vec2 center = n->worldCenter();
    if (const ScrollRect* view = ScrollRect::holding(*n)) {
        Vec2 min, max;
        view->viewBounds(min, max);
        const bool inside = center.x > min.x && center.x < max.x && center.y > min.y && center.y < max.y;
        // Outside along an axis the view does not scroll, no scrolling brings it into sight.
        const bool outsideX = center.x <= min.x || center.x >= max.x;
        const bool outsideY = center.y <= min.y || center.y >= max.y;
        if ((outsideX && !view->horizontal()) || (outsideY && !view->vertical())) return false;
        if (!inside) {
            // Hidden until scrolled to: reachable where the viewport's edge nearest to it is
            // the scroll view's own, nothing on top of it there.
            const Vec2 edge{std::clamp(center.x, min.x + 1.0f, std::max(min.x + 1.0f, max.x - 1.0f)),
                            std::clamp(center.y, min.y + 1.0f, std::max(min.y + 1.0f, max.y - 1.0f))};
            for (const Node* h = events.hit(edge); h; h = h->parent())
                if (h == view->viewport()) return true;
            return false;
        }
    }
    return pressTaker(events.hit(center)) == n;
}

std::vector<Selectable*> FocusNavigator::reachable(const EventSystem& events) const {
    std::vector<Selectable*> all;
    if (Scene* s = events.scene()) collect(s->root(), all);
    std::erase_if(all, [&](const Selectable* c) { return !isReachable(events, *c); });
    return all;
}

Selectable* FocusNavigator::nearest(Vec2 from, Direction direction, const std::vector<Selectable*>& among,
                                    const Selectable* except) {
    const Vec2 u = unit(direction);
    // The nearest within 45° of the move's line wins; only where none lies there, the nearest
    // further off it. (A control one step sideways but far down is not "to the right" of a row
    // that has a control level with it further on.)
    Selectable* best[2] = {nullptr, nullptr};
    float bestScore[2] = {0.0f, 0.0f};
    for (Selectable* s : among) {
        if (s == except) continue;
        const Vec2 d = s->node()->worldCenter() - from;
        const float along = d.x * u.x + d.y * u.y;
        if (along <= 0.5f) continue;
        const float across = std::fabs(d.x * u.y - d.y * u.x);
        const float score = along + kAcrossWeight * across;
        const int off = across > along ? 1 : 0;
        if (!best[off] || score < bestScore[off]) {
            best[off] = s;
            bestScore[off] = score;
        }
    }
    return best[0] ? best[0] : best[1];
}

bool FocusNavigator::settle(const EventSystem& events) {
    if (Node* n = focused()) {
        if (Selectable* s = selectableOn(*n); s && isReachable(events, *s)) {
            lastCenter_ = n->worldCenter();
            return true;
        }
    }
    const std::vector<Selectable*> all = reachable(events);
    Selectable* pick = focused_.get() || shown_ ? closest(lastCenter_, all) : firstControl(events, all);
    focused_ = pick ? pick->node() : nullptr;
    if (!pick) {
        shown_ = false;
        return false;
    }
    lastCenter_ = pick->node()->worldCenter();
    return true;
}

bool FocusNavigator::move(const EventSystem& events, Direction direction) {
    if (!shown()) {
        if (Node* n = focused(); n && !(selectableOn(*n) && isReachable(events, *selectableOn(*n)))) focused_.reset();
        if (!focused()) {
            Selectable* first = firstControl(events, reachable(events));
            if (!first) return false;
            focused_ = first->node();
        }
        shown_ = true;
        reveal();
        lastCenter_ = focused()->worldCenter();
        return true;
    }
    if (!settle(events)) return false;
    Selectable* current = selectableOn(*focused());
    if (auto* slider = dynamic_cast<Slider*>(current);
        slider && (direction == Direction::Left || direction == Direction::Right)) {
        float stepBy = (slider->maxValue() - slider->minValue()) / 10.0f;
        if (slider->wholeNumbers())
            stepBy = stepBy < 0 ? std::min(-1.0f, std::round(stepBy)) : std::max(1.0f, std::round(stepBy));
        const bool up = (direction == Direction::Right) == (slider->direction() != Slider::Direction::RightToLeft);
        slider->setValue(slider->value() + (up ? stepBy : -stepBy));
        return true;
    }
    if (Selectable* next = nearest(focused()->worldCenter(), direction, reachable(events), current)) {
        focused_ = next->node();
        reveal();
        lastCenter_ = next->node()->worldCenter();
    }
    return true;
}

void FocusNavigator::reveal() {
    Node* n = focused();
    if (!shown() || !n) {
        revealed_.reset();
        return;
    }
    if (revealed_.get() == n) return;
    revealed_ = n;
    // The innermost scroll view first, then each one holding it.
    for (const Node* from = n; from;) {
        ScrollRect* view = ScrollRect::holding(*from);
        if (!view) break;
        view->scrollIntoView(*n);
        from = view->node();
    }
}

bool FocusNavigator::submit(const EventSystem& events) {
    if (!shown()) {
        move(events, Direction::Up);  // the first press shows where the focus is
        return false;
    }
    if (!settle(events)) return false;
    Selectable* s = selectableOn(*focused());
    if (auto* b = dynamic_cast<Button*>(s)) return b->press();
    if (auto* t = dynamic_cast<Toggle*>(s)) {
        t->setIsOn(!t->isOn());
        return true;
    }
    return false;
}

bool FocusNavigator::back(const EventSystem& events) {
    // The topmost back button that could be pressed now.
    const std::vector<Selectable*> all = reachable(events);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if ((*it)->node()->name() != kBackName) continue;
        if (auto* b = dynamic_cast<Button*>(*it)) return b->press();
    }
    return false;
}

void FocusNavigator::step(EventSystem& events, Input& input) {
    const Gamepads& pads = input.pads();
    // A pointer press takes the focus where it pressed, hidden.
    std::optional<Vec2> pressAt;
    if (input.buttonPressed(MouseButton::Left)) pressAt = input.pointer();
    for (const Touch& t : input.touches())
        if (!pressAt && t.phase == TouchPhase::Began) pressAt = t.position;
    if (pressAt) {
        comeBack_ = false;
        Node* at = const_cast<Node*>(pressTaker(events.hit(*pressAt)));
        if (at && selectableOn(*at)) setFocus(at, false);
        else shown_ = false;
    }

    const int stick = stickDirection(pads.stick(PadStick::Left));
    const bool stickMoved = stick >= 0 && stick != stickDirection_;
    stickDirection_ = stick;
    struct Press {
        Direction direction;
        Key key;
        PadButton pad;
    };
    static constexpr Press kMoves[] = {{Direction::Up, Key::Up, PadButton::DpadUp},
                                       {Direction::Down, Key::Down, PadButton::DpadDown},
                                       {Direction::Left, Key::Left, PadButton::DpadLeft},
                                       {Direction::Right, Key::Right, PadButton::DpadRight}};
    for (const Press& p : kMoves)
        if (input.pressed(p.key) || pads.pressed(p.pad) || (stickMoved && stick == static_cast<int>(p.direction)))
            move(events, p.direction);

    if (input.pressed(Key::Enter) || pads.pressed(PadButton::A)) submit(events);
    if (pads.pressed(PadButton::B)) back(events);
    if (input.pressed(Key::Escape) && back(events)) input.consume(Key::Escape);

    // Keep a shown focus on something that can be pressed, and in view; one whose controls all
    // went comes back on the next screen.
    if (shown_) {
        comeBack_ = !settle(events);
    } else if (comeBack_) {
        if (Selectable* first = firstControl(events, reachable(events))) {
            comeBack_ = false;
            focused_ = first->node();
            shown_ = true;
            lastCenter_ = first->node()->worldCenter();
        }
    }
    reveal();
}

}  // namespace eng
