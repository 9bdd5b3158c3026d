#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Input::keyDown(Key key) {
    // A named local, so it lives until the method returns; feeds made from inside another feed,
    // such as keyDown from padButtonDown, run within the outer one's lifetime.
    const Feeding told(*this, {InputEventType::KeyDown, static_cast<int>(key), 0, {}, 0.0f});
    State& s = keys_[index(key)];
    // A repeated down while the key is held is no new press. A down and an up in one step leave
    // both pressed and released set, with held false.
    if (!s.held) s.pressed = true;
    s.held = true;
}

void Input::keyUp(Key key) {
    const Feeding told(*this, {InputEventType::KeyUp, static_cast<int>(key), 0, {}, 0.0f});
    State& s = keys_[index(key)];
    if (s.held) s.released = true;
    s.held = false;
}

void Input::pointerMove(Vec2 position) {
    const Feeding told(*this, {InputEventType::PointerMove, 0, 0, position, 0.0f});
    // Once set it stays for the step, even if the pointer comes back to where it was.
    if (!(position == pointer_)) pointerMoved_ = true;
    pointer_ = position;
}

void Input::buttonDown(MouseButton button) {
    const Feeding told(*this, {InputEventType::ButtonDown, static_cast<int>(button), 0, {}, 0.0f});
    State& s = buttons_[static_cast<size_t>(button)];
    if (!s.held) s.pressed = true;
    s.held = true;
}

void Input::buttonUp(MouseButton button) {
    const Feeding told(*this, {InputEventType::ButtonUp, static_cast<int>(button), 0, {}, 0.0f});
    State& s = buttons_[static_cast<size_t>(button)];
    if (s.held) s.released = true;
    s.held = false;
}

// Passes over finished touches, so an id used again within the same step gets a new entry instead
// of reviving the old one.
Touch* Input::findTouch(int id) {
    for (auto& t : touches_)
        if (t.id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

// Also answers a touch that finished this step, so a reader can see how it ended. If its id has
// begun again since, the finished entry comes first.
const Touch* Input::touch(int id) const {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::touchBegin(int id, Vec2 position) {
    const Feeding told(*this, {InputEventType::TouchBegin, id, 0, position, 0.0f});
    // A second begin for a live touch only moves it, which keeps one live entry per id.
    if (Touch* t = findTouch(id)) {
        t->position = position;
        return;
    }
    touches_.push_back({id, position, TouchPhase::Began});
}

void Input::touchMove(int id, Vec2 position) {
    const Feeding told(*this, {InputEventType::TouchMove, id, 0, position, 0.0f});
    Touch* t = findTouch(id);
    if (!t) return;
    t->position = position;
    // Began is kept for the whole step; otherwise a touch that starts and moves between two steps
    // would never be seen to begin.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchEnd(int id, Vec2 position) {
    const Feeding told(*this, {InputEventType::TouchEnd, id, 0, position, 0.0f});
    if (Touch* t = findTouch(id)) {
        t->position = position;
        t->phase = TouchPhase::Ended;
    }
}

void Input::touchCancel(int id) {
    const Feeding told(*this, {InputEventType::TouchCancel, id, 0, {}, 0.0f});
    if (Touch* t = findTouch(id)) t->phase = TouchPhase::Canceled;
}

void Input::padPlug(int pad) {
    const Feeding told(*this, {InputEventType::PadPlug, 0, pad, {}, 0.0f});
    pads_.plug(pad);
}

void Input::padUnplug(int pad) {
    const Feeding told(*this, {InputEventType::PadUnplug, 0, pad, {}, 0.0f});
    // The pad has to be gone before the check below, so that held asks only the pads that remain:
    // Start held on another one keeps Escape down.
    if (!pads_.unplug(pad)) return;
    // Start held on the pad that left lets go of Escape.
    if (escapeFromPad_ && !pads_.held(PadButton::Start)) {
        escapeFromPad_ = false;
        keyUp(Key::Escape);
    }
}

void Input::padAxis(int pad, PadAxis axis, float value) {
    const Feeding told(*this, {InputEventType::PadAxis, static_cast<int>(axis), pad, {}, value});
    pads_.axis(pad, axis, value);
}

void Input::padButtonDown(int pad, PadButton button) {
    const Feeding told(*this, {InputEventType::PadButtonDown, static_cast<int>(button), pad, {}, 0.0f});
    // Without this, Start on a pad that is not plugged in would still press Escape below.
    if (!pads_.plugged(pad)) return;
    pads_.buttonDown(pad, button);
    // When the keyboard already holds Escape, the flag stays false, and letting go of Start leaves
    // the key down.
    if (button == PadButton::Start && !held(Key::Escape)) {
        escapeFromPad_ = true;
        keyDown(Key::Escape);
    }
}

void Input::padButtonUp(int pad, PadButton button) {
    const Feeding told(*this, {InputEventType::PadButtonUp, static_cast<int>(button), pad, {}, 0.0f});
    pads_.buttonUp(pad, button);
    // With Start down on two pads, the first release changes nothing and the second lets go of
    // Escape.
    if (button == PadButton::Start && escapeFromPad_ && !pads_.held(PadButton::Start)) {
        escapeFromPad_ = false;
        keyUp(Key::Escape);
    }
}

void Input::releaseAll() {
    const Feeding told(*this, {InputEventType::ReleaseAll, 0, 0, {}, 0.0f});
    // Going through keyUp gives each held key its released mark, as if the player had let go.
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].held) keyUp(static_cast<Key>(i));
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].held) buttonUp(static_cast<MouseButton>(i));
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    pads_.releaseAll();
    // Escape is already up by now. A flag left set would let a later Start release let go of an
    // Escape pressed on the keyboard since.
    escapeFromPad_ = false;
}

const char* InputEvent::fault() const {
    using T = InputEventType;
    if (static_cast<uint8_t>(type) >= static_cast<uint8_t>(T::Count)) return "no such input event";
    auto below = [this](auto count) { return code >= 0 && code < static_cast<int>(count); };
    const bool positioned =
        type == T::PointerMove || type == T::TouchBegin || type == T::TouchMove || type == T::TouchEnd;
    if (positioned && !(std::isfinite(position.x) && std::isfinite(position.y)))
        return "a position that is not a number";
    switch (type) {
        case T::KeyDown:
        case T::KeyUp: return below(Key::Count) ? nullptr : "no such key";
        case T::ButtonDown:
        case T::ButtonUp: return below(Input::kMouseButtons) ? nullptr : "no such mouse button";
        case T::PadAxis:
            if (!below(PadAxis::Count)) return "no such pad axis";
            return std::isfinite(value) ? nullptr : "a pad axis value that is not a number";
        case T::PadButtonDown:
        case T::PadButtonUp: return below(PadButton::Count) ? nullptr : "no such pad button";
        default: return nullptr;
    }
}

void InputEvent::feed(Input& in) const {
    if (fault()) return;
    switch (type) {
        case InputEventType::KeyDown: in.keyDown(static_cast<Key>(code)); break;
        case InputEventType::KeyUp: in.keyUp(static_cast<Key>(code)); break;
        case InputEventType::PointerMove: in.pointerMove(position); break;
        case InputEventType::ButtonDown: in.buttonDown(static_cast<MouseButton>(code)); break;
        case InputEventType::ButtonUp: in.buttonUp(static_cast<MouseButton>(code)); break;
        case InputEventType::TouchBegin: in.touchBegin(code, position); break;
        case InputEventType::TouchMove: in.touchMove(code, position); break;
        case InputEventType::TouchEnd: in.touchEnd(code, position); break;
        case InputEventType::TouchCancel: in.touchCancel(code); break;
        case InputEventType::PadPlug: in.padPlug(pad); break;
        case InputEventType::PadUnplug: in.padUnplug(pad); break;
        case InputEventType::PadAxis: in.padAxis(pad, static_cast<PadAxis>(code), value); break;
        case InputEventType::PadButtonDown: in.padButtonDown(pad, static_cast<PadButton>(code)); break;
        case InputEventType::PadButtonUp: in.padButtonUp(pad, static_cast<PadButton>(code)); break;
        case InputEventType::ReleaseAll: in.releaseAll(); break;
        case InputEventType::Count: break;
    }
}

void Input::loseFocus() {
    releaseAll();
    // Set outside releaseAll, so feeding a ReleaseAll event lets everything go without reporting
    // lost focus.
    focusLost_ = true;
}

void Input::endStep() {
    focusLost_ = false;
    for (auto& s : keys_) s.pressed = s.released = false;
    for (auto& s : buttons_) s.pressed = s.released = false;
    pointerMoved_ = false;
    pads_.endStep();
    // Finished touches have to go before the phases are reset: Stationary would overwrite Ended
    // and Canceled, and they would stay in the list for good.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

}  // namespace eng
