#include "engine/input/Input.h"

#include <algorithm>

namespace eng {

void Input::keyDown(Key key) {
    State& s = keys_[index(key)];
    if (!s.held) s.pressed = true;
    s.held = true;
}

void Input::keyUp(Key key) {
    State& s = keys_[index(key)];
    if (s.held) s.released = true;
    s.held = false;
}

void Input::pointerMove(Vec2 position) {
    if (!(position == pointer_)) pointerMoved_ = true;
    pointer_ = position;
}

void Input::buttonDown(MouseButton button) {
    State& s = buttons_[static_cast<size_t>(button)];
    if (!s.held) s.pressed = true;
    s.held = true;
}

void Input::buttonUp(MouseButton button) {
    State& s = buttons_[static_cast<size_t>(button)];
    if (s.held) s.released = true;
    s.held = false;
}

Touch* Input::findTouch(int id) {
    for (auto& t : touches_)
        if (t.id == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

const Touch* Input::touch(int id) const {
    for (auto& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

void Input::touchBegin(int id, Vec2 position) {
    if (Touch* t = findTouch(id)) {
        t->position = position;
        return;
    }
    touches_.push_back({id, position, TouchPhase::Began});
}

void Input::touchMove(int id, Vec2 position) {
    Touch* t = findTouch(id);
    if (!t) return;
    t->position = position;
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
}

void Input::touchEnd(int id, Vec2 position) {
    if (Touch* t = findTouch(id)) {
        t->position = position;
        t->phase = TouchPhase::Ended;
    }
}

void Input::touchCancel(int id) {
    if (Touch* t = findTouch(id)) t->phase = TouchPhase::Canceled;
}

void Input::padPlug(int pad) { pads_.plug(pad); }

void Input::padUnplug(int pad) {
    if (!pads_.unplug(pad)) return;
    // Start held on the pad that left lets go of Escape.
    if (escapeFromPad_ && !pads_.held(PadButton::Start)) {
        escapeFromPad_ = false;
        keyUp(Key::Escape);
    }
}

void Input::padAxis(int pad, PadAxis axis, float value) { pads_.axis(pad, axis, value); }

void Input::padButtonDown(int pad, PadButton button) {
    if (!pads_.plugged(pad)) return;
    pads_.buttonDown(pad, button);
    if (button == PadButton::Start && !held(Key::Escape)) {
        escapeFromPad_ = true;
        keyDown(Key::Escape);
    }
}

void Input::padButtonUp(int pad, PadButton button) {
    pads_.buttonUp(pad, button);
    if (button == PadButton::Start && escapeFromPad_ && !pads_.held(PadButton::Start)) {
        escapeFromPad_ = false;
        keyUp(Key::Escape);
    }
}

void Input::releaseAll() {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].held) keyUp(static_cast<Key>(i));
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].held) buttonUp(static_cast<MouseButton>(i));
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended) t.phase = TouchPhase::Canceled;
    pads_.releaseAll();
    escapeFromPad_ = false;
}

void Input::loseFocus() {
    releaseAll();
    focusLost_ = true;
}

void Input::endStep() {
    focusLost_ = false;
    for (auto& s : keys_) s.pressed = s.released = false;
    for (auto& s : buttons_) s.pressed = s.released = false;
    pointerMoved_ = false;
    pads_.endStep();
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
}

}  // namespace eng
