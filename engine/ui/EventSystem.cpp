/*
 * Turns mouse and touch state into calls on the components under each pointer. Every step,
 * process() passes the mouse and then each touch to run(), which hit-tests the position, updates
 * the hover chain and only then handles press, drag and release; the focus navigator steps last.
 * What must survive between steps sits in one Pointer per mouse or finger. Handlers run in the
 * middle of this and may change the tree, so nodes are kept as Ref and checked for null after
 * being read back.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/DispatchErrors.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiTypeCache.h"

namespace eng {

namespace {

// The topmost raycast target at p in the tree under n: children later in the list are
// drawn later, and children are drawn after their parent's own graphics.
Node* hitIn(Node& n, Vec2 p, UiTypeCache& types) {
    // Returning here drops the whole subtree, not just this node.
    if (!n.activeSelf() || n.isDestroying()) return nullptr;
    const UiParts parts = types.parts(n);
    // A group that lets the pointer through, or a mask that does not contain p, rules out the
    // children as well as the node's own graphics.
    if (!parts.blocksRaycasts || (parts.mask && !parts.mask->contains(p))) return nullptr;
    // The test happens before the decrement, so the unsigned index stops cleanly: with 2 children
    // it visits 1, then 0.
    for (size_t i = n.childCount(); i-- > 0;)
        if (Node* h = hitIn(*n.child(i), p, types)) return h;
    for (int i = parts.graphicCount; i-- > 0;)
        if (parts.graphics[i]->raycastTarget() && parts.graphics[i]->hitTest(p)) return &n;
    return nullptr;
}

// Gives the component as a handler if it is live and takes at least one of the given events,
// otherwise null.
PointerHandler* takerOf(Component* c, unsigned events) {
    if (!c->isActiveAndEnabled()) return nullptr;
    auto* h = dynamic_cast<PointerHandler*>(c);
    return h && (h->pointerEvents() & events) ? h : nullptr;
}

// The first node from n up that has a component taking the events.
Node* takerNode(Node* n, unsigned events) {
    for (; n; n = n->parent())
        for (const auto& c : n->components())
            if (takerOf(c.get(), events)) return n;
    return nullptr;
}

// Call fn on the node's live components (those taking the events, or all with events 0);
// an exception escaping the handler is recorded under its name and the others still hear.
template <typename Fn>
void sendTo(Node* n, unsigned events, const char* handler, Fn fn) {
    if (!n) return;
    // The components as they are now (a handler may add more); on the stack unless there are many.
    const auto& components = n->components();
    Component* onStack[16];
    std::vector<Component*> onHeap;
    Component** list = onStack;
    if (components.size() > std::size(onStack)) {
        onHeap.resize(components.size());
        list = onHeap.data();
    }
    // The count and pointers are fixed before the first call, because a handler that adds a
    // component could move the node's list during the loop.
    const size_t count = components.size();
    for (size_t i = 0; i < count; ++i) list[i] = components[i].get();
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // Asked again before each component, since the previous handler may have started
        // destroying the node; the remaining ones then hear nothing.
        if (n->isDestroying()) return;
        // Also judged at call time, so a component disabled by an earlier handler is skipped.
        if (events == 0 ? c->isActiveAndEnabled() : takerOf(c, events) != nullptr)
            DispatchErrors::guard(*c, handler, [&fn, c] { fn(c); });
    }
}

void beginDrag(Component* c, const PointerEvent& e) {
    if (auto* h = dynamic_cast<PointerHandler*>(c)) h->onBeginDrag(e);
}

void endDrag(Component* c, const PointerEvent& e) {
    if (auto* h = dynamic_cast<PointerHandler*>(c)) h->onEndDrag(e);
}

}  // namespace

Node* EventSystem::hit(Vec2 screen) const {
    Scene* s = scene();
    return s ? hitIn(s->root(), screen, types_) : nullptr;
}

// The chain runs from the hit node up to the root, so its front is the hit node itself.
Node* EventSystem::hovered() const { return mouse_.hovered.empty() ? nullptr : mouse_.hovered.front().get(); }

void EventSystem::awake() {
    if (Scene* s = scene()) s->setService<EventSystem>(this);
}

void EventSystem::onDestroy() {
    // Unregisters only itself; if another EventSystem has since taken the service, that one stays.
    if (Scene* s = scene(); s && s->service<EventSystem>() == this) s->setService<EventSystem>(nullptr);
}

void EventSystem::update(float) { process(); }

// The event is a snapshot of the pointer, so run() has to build or patch it again after changing
// the press or drag state.
PointerEvent EventSystem::eventFor(const Pointer& p, Vec2 position, Vec2 delta, Node* target) {
    PointerEvent e;
    e.pointerId = p.id;
    e.position = position;
    e.delta = delta;
    e.pressPosition = p.pressPosition;
    e.target = target;
    e.pressTarget = p.pressNode.get();
    e.dragging = p.dragging;
    e.system = this;
    return e;
}

// Sends exits first, then enters, each from the deepest node upwards. Nodes on both the old and
// new chains hear nothing: going from child A to child B of one parent exits A and enters B,
// leaving the parent alone.
void EventSystem::hover(Pointer& p, Node* target, const PointerEvent& event) {
    // Still over the same nodes (the usual case): nothing to tell, nothing to allocate.
    {
        size_t i = 0;
        Node* n = target;
        while (n && i < p.hovered.size() && p.hovered[i].get() == n) {
            n = n->parent();
            ++i;
        }
        // Both chains must end together; a match that stops early means the pointer moved to an
        // ancestor or a descendant.
        if (!n && i == p.hovered.size()) return;
    }
    std::vector<Node*> chain;
    for (Node* n = target; n; n = n->parent()) chain.push_back(n);
    std::vector<Ref<Node>> old = std::move(p.hovered);
    p.hovered.clear();
    for (Node* n : chain) p.hovered.emplace_back(n);
    for (const Ref<Node>& ref : old) {
        Node* n = ref.get();
        if (n && std::find(chain.begin(), chain.end(), n) == chain.end())
            sendTo(n, 0, "onPointerExit", [&](Component* c) { c->onPointerExit(event); });
    }
    for (const Ref<Node>& ref : p.hovered) {
        Node* n = ref.get();
        if (n && std::none_of(old.begin(), old.end(), [n](const Ref<Node>& o) { return o.get() == n; }))
            sendTo(n, 0, "onPointerEnter", [&](Component* c) { c->onPointerEnter(event); });
    }
}

// With no target the new chain is empty, so every node still hovered gets its exit.
void EventSystem::leaveAll(Pointer& p, const PointerEvent& event) { hover(p, nullptr, event); }

void EventSystem::run(Pointer& p, bool present, Vec2 position, bool down, bool up, bool cancel) {
    // A pointer not seen before has no earlier position to measure from, so its first delta is
    // zero.
    const Vec2 delta = p.seen ? position - p.position : Vec2{};
    Node* target = present ? hit(position) : nullptr;
    PointerEvent e = eventFor(p, position, delta, target);
    hover(p, target, e);

    if (down && !p.pressed) {
        p.pressPosition = position;
        // A kDown taker wins even over a nearer node that takes only kClick; the click-only search
        // runs when no kDown taker exists up the chain.
        Node* press = takerNode(target, PointerHandler::kDown);
        if (!press) press = takerNode(target, PointerHandler::kClick);
        p.pressNode = press;
        p.pressed = true;
        p.clickable = press != nullptr;
        p.dragging = false;
        p.dragNode = takerNode(target, PointerHandler::kDrag);
        // Rebuilt so that onPointerDown sees the new press position and press target.
        e = eventFor(p, position, delta, target);
        sendTo(press, PointerHandler::kDown, "onPointerDown", [&](Component* c) { c->onPointerDown(e); });
        // A control that takes both the press and the drag (a slider) drags at once.
        if (Node* d = p.dragNode.get(); d && d == press) {
            p.dragging = true;
            e.dragging = true;
            sendTo(d, PointerHandler::kDrag, "onBeginDrag", [&](Component* c) { beginDrag(c, e); });
        }
    } else if (p.pressed) {
        if (Node* d = p.dragNode.get()) {
            if (!p.dragging) {
                // The threshold is in interface units and positions are in pixels: 10 units at a
                // scale of 1.5 need 15 pixels of movement.
                const float threshold = dragThreshold_ * (scene() ? scene()->canvasScale() : 1.0f);
                if ((position - p.pressPosition).length() >= threshold) {
                    p.dragging = true;
                    e.dragging = true;
                    // Once another node takes over the drag, releasing on the pressed node no
                    // longer clicks it.
                    if (d != p.pressNode.get()) p.clickable = false;
                    sendTo(d, PointerHandler::kDrag, "onBeginDrag", [&](Component* c) { beginDrag(c, e); });
                }
            }
            // The step that begins a drag can send onDrag too, right after onBeginDrag; a pointer
            // held still sends none.
            if (p.dragging && (delta.x != 0.0f || delta.y != 0.0f))
                sendTo(d, PointerHandler::kDrag, "onDrag", [&](Component* c) { c->onDrag(e); });
        }
    }

    // Not an else of the press above, so a tap that goes down and up within one step gets both
    // events.
    if ((up || cancel) && p.pressed) {
        Node* press = p.pressNode.get();
        sendTo(press, PointerHandler::kUp, "onPointerUp", [&](Component* c) { c->onPointerUp(e); });
        // The release may land on a child of the pressed node, as long as the first click taker
        // above it is that node. A cancel still sends up and drag end, but never a click.
        if (!cancel && p.clickable && press && takerNode(target, PointerHandler::kClick) == press)
            sendTo(press, PointerHandler::kClick, "onPointerClick", [&](Component* c) { c->onPointerClick(e); });
        if (Node* d = p.dragNode.get(); d && p.dragging)
            sendTo(d, PointerHandler::kDrag, "onEndDrag", [&](Component* c) { endDrag(c, e); });
        p.pressed = false;
        p.dragging = false;
        p.clickable = false;
        p.pressNode.reset();
        p.dragNode.reset();
    }
    // Stored last, because the delta at the top needs the previous step's position.
    p.position = position;
    p.seen = true;
}

void EventSystem::process() {
    Scene* s = scene();
    if (!s) return;
    Input& in = s->input();

    if (mouseEnabled_ && Platform::isDesktopIn(s)) {
        run(mouse_, true, in.pointer(), in.buttonPressed(MouseButton::Left), in.buttonReleased(MouseButton::Left),
            false);
    } else if (mouse_.seen) {
        // When mouse reading stops, one cancelled run at the last position sends the exits and
        // ends any press; clearing seen keeps it from repeating and makes the next delta start at
        // zero.
        run(mouse_, false, mouse_.position, false, false, true);
        mouse_.seen = false;
    }

    // Each finger must prove itself again this step; those still unmarked after the touch loop are
    // removed below.
    for (Pointer& p : touches_) p.live = false;
    if (touchEnabled_) {
        for (const Touch& t : in.touches()) {
            auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Pointer& p) { return p.id == t.id; });
            const bool fresh = it == touches_.end();
            if (fresh) {
                touches_.push_back(Pointer{});
                touches_.back().id = t.id;
                // push_back may have moved the array, so the iterator is taken anew.
                it = touches_.end() - 1;
            }
            Pointer& finger = *it;
            const bool ended = t.phase == TouchPhase::Ended;
            const bool canceled = t.phase == TouchPhase::Canceled;
            // A finger first met in mid-touch counts as going down, even without a Began phase.
            run(finger, true, t.position, t.phase == TouchPhase::Began || fresh, ended, canceled);
            if (ended || canceled) {
                // A lifted finger leaves whatever it was over.
                leaveAll(finger, eventFor(finger, t.position, {}, nullptr));
            } else {
                finger.live = true;
            }
        }
    }
    // Fingers that are gone without a word (or touch reading turned off) are cancelled.
    for (Pointer& p : touches_)
        if (!p.live && (p.pressed || !p.hovered.empty())) run(p, false, p.position, false, false, true);
    // Lifted fingers go here too; they were already released and emptied of hovered nodes, so the
    // loop above did not cancel them again.
    std::erase_if(touches_, [](const Pointer& p) { return !p.live; });
    // Runs after the pointers, so the focus works on the interface as their handlers left it.
    focus_.step(*this, in);
}

void EventSystem::fields(FieldVisitor& visitor) {
    visitor.field("mouseEnabled", mouseEnabled_);
    visitor.field("touchEnabled", touchEnabled_);
    visitor.field("dragThreshold", dragThreshold_);
}

}  // namespace eng
