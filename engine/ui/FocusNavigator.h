#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace eng {

class EventSystem;
class Input;
class Node;
class Selectable;

// Menus without a mouse: one control (a Selectable) has the focus, and the keyboard or a pad
// moves and presses it. The event system runs it every step after the pointer's events.
//
// - Reachable controls are those that could be pressed now: interactable, and what the pointer
//   would press at the middle of their rect (so a dialog or panel on top, whose backdrop catches
//   the pointer, confines the focus to itself). A control in a scroll view's content that its
//   mask hides counts where the scroll view itself could be pressed (at the viewport's edge
//   nearest to the control): moving the focus onto it scrolls the content the least that shows
//   it whole (ScrollRect::scrollIntoView). The focus scrolls only as it moves, so the wheel and
//   drags move the content freely under a focus that stays.
// - Arrows, a pad's d-pad or its left stick (pushed past half way) move the focus to the
//   nearest reachable control in that direction; nothing there, it stays. On a focused slider
//   left and right change its value by a tenth of its range instead, and up and down leave
//   it (a slider's row is left up or down, as menus on pads do; the rows below lead sideways).
// - Enter or pad A presses the focused control: clicks a button, flips a toggle.
// - Escape or pad B goes back where a back exists: it presses the reachable button whose node is
//   named "close" (the convention every panel's close button follows), and Escape then reads as
//   not pressed for the rest of the step, so that it does not also ask for the pause or a quit.
//   Without such a button Escape is left alone.
// - The first of these keys shows the focus (on the last focused control when still reachable,
//   else on the top-left one) without moving it; the scene drawer outlines the focused control
//   while the focus is shown. A pointer press hides it and puts the focus where it pressed.
// - A focused control that stops being reachable (a panel opened over it, or closed with it)
//   hands the focus to the reachable control nearest to it. When none is (the screen changes
//   under a curtain), the shown focus comes back on the first control of the screen that
//   follows (the top-left one in view), so a player on the keyboard never presses a key only to
//   find the focus again; a pointer press ends that.
class FocusNavigator {
public:
    // A move of the focus.
    enum class Direction { Up, Down, Left, Right };
    // The name of a panel's back button.
    static constexpr std::string_view kBackName = "close";

    // The focused control's node, or nothing.
    Node* focused() const;
    // The focus is shown (and outlined).
    bool shown() const { return shown_ && focused() != nullptr; }
    // Put the focus on a control's node (nothing: no focus), shown or not.
    void setFocus(Node* node, bool show);

    // The controls that could be pressed now, in drawing order.
    std::vector<Selectable*> reachable(const EventSystem& events) const;
    // Whether this control could be pressed now.
    bool isReachable(const EventSystem& events, const Selectable& control) const;
    // The control among these nearest to `from` in a direction, or nothing. Controls further
    // off the line of the move count as further away, and those more than 45° off it are taken
    // only when no other lies that way.
    static Selectable* nearest(Vec2 from, Direction direction, const std::vector<Selectable*>& among,
                               const Selectable* except);

    // Move the focus (or show it first); false when nothing is reachable.
    bool move(const EventSystem& events, Direction direction);
    // Press the focused control; false when none could be pressed.
    bool submit(const EventSystem& events);
    // Press the reachable back button; false when there is none.
    bool back(const EventSystem& events);

    // Read the step's input and act on it (the event system calls this every step).
    void step(EventSystem& events, Input& input);

private:
    // Make sure a reachable control holds the focus (the nearest to the old one); false when
    // none is reachable.
    bool settle(const EventSystem& events);
    // Scroll a shown focus that has come onto a control into view, once.
    void reveal();

    Ref<Node> focused_;
    bool shown_ = false;
    // The control last scrolled into view.
    Ref<Node> revealed_;
    // The focus was shown when its controls all went: show it on the next screen's first.
    bool comeBack_ = false;
    // Where the focus last was, to hand it on from when its control goes.
    Vec2 lastCenter_;
    // The direction the left stick was pushed in the last step (a push moves once).
    int stickDirection_ = -1;
};

}  // namespace eng
