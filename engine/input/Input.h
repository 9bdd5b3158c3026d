#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/input/Gamepads.h"
#include "engine/input/InputEvent.h"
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
    // The mouse buttons the input keeps (MouseButton's).
    static constexpr size_t kMouseButtons = 3;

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
    // Pads by the id their device gives them. A pad's Start is the Escape key: held while
    // Start is held, pressed in the step Start goes down.
    void padPlug(int pad);
    void padUnplug(int pad);
    void padAxis(int pad, PadAxis axis, float value);
    void padButtonDown(int pad, PadButton button);
    void padButtonUp(int pad, PadButton button);
    // Forget everything held (focus lost).
    void releaseAll();
    // The key's press was used up (a menu went back on it): it reads as not pressed for the
    // rest of the step, held or not.
    void consume(Key key) { keys_[index(key)].pressed = false; }
    // Tell this listener of everything fed from now on, as it is fed (a replay's recorder);
    // empty to stop. What a feeding call does of itself (Escape for a pad's Start) is not told.
    void setTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }
    // The window lost the focus: everything held is let go, and focusLost() is true until the
    // end of the next step.
    void loseFocus();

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
    // The pointer moved in this step.
    bool pointerMoved() const { return pointerMoved_; }
    const Gamepads& pads() const { return pads_; }
    // The player asks for the pause menu in this step: Escape (or a pad's Start) or the pause
    // key went down, or a pad was pulled out.
    bool pauseAsked() const { return pressed(Key::Escape) || pressed(pauseKey_) || pads_.lost(); }
    // The key the player bound to the pause, besides Escape (Escape itself unless set).
    Key pauseKey() const { return pauseKey_; }
    void setPauseKey(Key key) { pauseKey_ = key; }
    // The window lost the focus in this step (another window, a minimised game).
    bool focusLost() const { return focusLost_; }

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
    std::array<State, kMouseButtons> buttons_{};
    Vec2 pointer_;
    bool pointerMoved_ = false;
    bool focusLost_ = false;
    Gamepads pads_;
    Key pauseKey_ = Key::Escape;
    // Escape is held because a pad's Start is (and the keyboard's Escape is not).
    bool escapeFromPad_ = false;
    std::vector<Touch> touches_;
    std::function<void(const InputEvent&)> tap_;
    // Feeding calls under way: only the outermost is told to the tap.
    int feeding_ = 0;
    // Tell the tap of an outermost feeding call; the guard counts the call's depth.
    struct Feeding {
        Input& in;
        Feeding(Input& input, const InputEvent& e) : in(input) {
            if (in.feeding_++ == 0 && in.tap_) in.tap_(e);
        }
        ~Feeding() { --in.feeding_; }
        Feeding(const Feeding&) = delete;
        Feeding& operator=(const Feeding&) = delete;
    };
};

}  // namespace eng
