/*
 * Plays mouse buttons as touches. A press chooses the finger and stores it for its button, and
 * moves and the release use that stored finger, so letting go of Ctrl during a drag does not
 * change which touch moves or ends.
 */
#include "engine/input/MouseFingers.h"

#include <algorithm>

namespace eng {

bool MouseFingers::holds(int finger) const {
    return std::find(fingerOfButton_.begin(), fingerOfButton_.end(), finger) != fingerOfButton_.end();
}

void MouseFingers::press(MouseButton button, bool ctrl, Vec2 position, Input& input) {
    if (button == MouseButton::Middle) return;
    int& slot = fingerOfButton_[static_cast<size_t>(button)];
    // A button that already holds a finger keeps it until its release, so a repeated press begins
    // no second touch.
    if (slot >= 0) return;
    const int finger = button == MouseButton::Right || ctrl ? kSecondFinger : kFirstFinger;
    // One button per finger: Ctrl+left while the right button holds finger 1 does nothing.
    if (holds(finger)) return;
    slot = finger;
    input.touchBegin(finger, position);
}

void MouseFingers::release(MouseButton button, Vec2 position, Input& input) {
    if (button == MouseButton::Middle) return;
    int& slot = fingerOfButton_[static_cast<size_t>(button)];
    if (slot < 0) return;
    input.touchEnd(slot, position);
    slot = -1;
}

void MouseFingers::move(Vec2 position, Input& input) {
    for (int finger : fingerOfButton_)
        if (finger >= 0) input.touchMove(finger, position);
}

}  // namespace eng
