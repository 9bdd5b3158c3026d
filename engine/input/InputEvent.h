#pragma once
#include <cstdint>

#include "engine/core/Vec2.h"

namespace eng {

class Input;

// What can be fed to the input between two steps.
enum class InputEventType : uint8_t {
    KeyDown,
    KeyUp,
    PointerMove,
    ButtonDown,
    ButtonUp,
    TouchBegin,
    TouchMove,
    TouchEnd,
    TouchCancel,
    PadPlug,
    PadUnplug,
    PadAxis,
    PadButtonDown,
    PadButtonUp,
    ReleaseAll,
    Count
};

// One thing fed to the input, as a recorder keeps it and a replay feeds it again. code is the
// key, the mouse button, the touch id or the pad's axis or button; pad the pad's id.
struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    int code = 0;
    int pad = 0;
    Vec2 position;
    float value = 0.0f;

    // What makes this event unfit to feed, or nothing when it is fit: a key, mouse button, pad
    // axis or pad button the input has no slot for, a position or axis value that is not a
    // finite number, a type past the last. Events read from outside (a replay) are asked first.
    const char* fault() const;
    // Feed this event to the input, as the device that made it did. An event with a fault is
    // not fed at all.
    void feed(Input& input) const;
    bool operator==(const InputEvent&) const = default;
};

}  // namespace eng
