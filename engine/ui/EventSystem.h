#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/UiTypeCache.h"

namespace eng {

class Node;

// Turns the scene's pointer input into interface events, every step, time scale 0 or not.
// Reads the mouse (left button) and every touch, hit-tests the raycast targets (topmost =
// drawn last, through alpha groups that block, skipping inactive nodes and what rect masks
// hide) and sends pointer enter and exit to every node entered or left, and down, up, click
// and drag to the first node up from the hit one that takes them (see PointerHandler).
// A click needs the press to go down and come up on the same taker. Then the keyboard's and
// the pads' menu keys move and press the focus (see FocusNavigator). Registers itself as the
// scene's EventSystem service.
class EventSystem final : public ComponentOf<EventSystem> {
public:
    static constexpr std::string_view kTypeName = "EventSystem";

    // The topmost raycast target under a screen point (pixels, origin bottom-left), or nothing.
    Node* hit(Vec2 screen) const;
    // The node the mouse is over, as of the last step.
    Node* hovered() const;
    // The focus of the keyboard and the pads.
    FocusNavigator& focus() { return focus_; }
    const FocusNavigator& focus() const { return focus_; }
    // Read the input and send the events now (the step does this in update).
    void process();

    // Read the mouse (never on the phone profile, where the mouse plays a finger and must not
    // hover as a pointer too).
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool on) { mouseEnabled_ = on; }
    // Read touches.
    bool touchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    // How far (interface units) a press must move before it drags a different node than
    // the one pressed, and stops counting as a click.
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float units) { dragThreshold_ = units; }

    void awake() override;
    void update(float dt) override;
    void onDestroy() override;
    void fields(FieldVisitor& visitor) override;

private:
    struct Pointer {
        int id = -1;
        Vec2 position;
        Vec2 pressPosition;
        std::vector<Ref<Node>> hovered;  // the hit node and its parents
        Ref<Node> pressNode;
        Ref<Node> dragNode;
        bool pressed = false;
        bool dragging = false;
        bool clickable = false;
        bool seen = false;
        // Still down in this step's touches.
        bool live = false;
    };

    void run(Pointer& p, bool present, Vec2 position, bool down, bool up, bool cancel);
    void hover(Pointer& p, Node* target, const PointerEvent& event);
    void leaveAll(Pointer& p, const PointerEvent& event);
    PointerEvent eventFor(const Pointer& p, Vec2 position, Vec2 delta, Node* target);

    bool mouseEnabled_ = true;
    bool touchEnabled_ = true;
    float dragThreshold_ = 10.0f;
    Pointer mouse_;
    FocusNavigator focus_;
    std::vector<Pointer> touches_;
    mutable UiTypeCache types_;
};

}  // namespace eng
