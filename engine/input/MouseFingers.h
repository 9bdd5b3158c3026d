#pragma once
#include <array>

#include "engine/core/Vec2.h"
#include "engine/input/Input.h"

namespace eng {

// The mouse standing in for fingers (the phone profile on a desktop), so two-stick controls can
// be played: the left button is finger 0, the right button (or the left with Ctrl held) finger 1.
// A held button's finger follows the pointer. Fed by the input pump; writes touches to an Input.
class MouseFingers {
public:
    static constexpr int kFirstFinger = 0;
    static constexpr int kSecondFinger = 1;

    // A button went down at a screen position; ctrl: Ctrl is held.
    void press(MouseButton button, bool ctrl, Vec2 position, Input& input);
    // A button went up at a screen position.
    void release(MouseButton button, Vec2 position, Input& input);
    // The pointer moved: every finger held moves with it.
    void move(Vec2 position, Input& input);
    // Forget the fingers held (focus lost: the Input has cancelled its touches already).
    void reset() { fingerOfButton_.fill(-1); }
    // Whether a button holds this finger down now.
    bool holds(int finger) const;

private:
    // For each mouse button, the finger it holds down, or -1.
    std::array<int, 3> fingerOfButton_{-1, -1, -1};
};

}  // namespace eng
