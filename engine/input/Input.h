#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/Key.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position;  // screen pixels, origin bottom-left
    TouchPhase phase = TouchPhase::Began;
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// What the player's devices say, as the game reads it during a step. Devices (or the
// automation) feed events between steps; "pressed" and "released" hold for one step.
class Input {
public:
    // Feeding.
    void keyDown(Key key);
    void keyUp(Key key);
    void pointerMove(Vec2 position);
    void buttonDown(MouseButton button);
    void buttonUp(MouseButton button);
    void touchBegin(int id, Vec2 position);
    void touchMove(int id, Vec2 position);
    void touchEnd(int id, Vec2 position);
    void touchCancel(int id);
    // Forget everything held (focus lost).
    void releaseAll();

    // Reading.
    bool held(Key key) const { return keys_[index(key)].held; }
    bool pressed(Key key) const { return keys_[index(key)].pressed; }
    bool released(Key key) const { return keys_[index(key)].released; }
    Vec2 pointer() const { return pointer_; }
    bool buttonHeld(MouseButton b) const { return buttons_[static_cast<size_t>(b)].held; }
    bool buttonPressed(MouseButton b) const { return buttons_[static_cast<size_t>(b)].pressed; }
    bool buttonReleased(MouseButton b) const { return buttons_[static_cast<size_t>(b)].released; }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* touch(int id) const;

    // The scene brackets each step with these.
    void beginStep() {}
    void endStep();

private:
    struct State {
        bool held = false;
        bool pressed = false;
        bool released = false;
    };
    static size_t index(Key k) { return static_cast<size_t>(k); }
    Touch* findTouch(int id);

    std::array<State, static_cast<size_t>(Key::Count)> keys_{};
    std::array<State, 3> buttons_{};
    Vec2 pointer_;
    std::vector<Touch> touches_;
};

}  // namespace eng
