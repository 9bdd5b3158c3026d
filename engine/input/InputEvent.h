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

    // Feed this event to the input, as the device that made it did.
    void feed(Input& input) const;
    bool operator==(const InputEvent&) const = default;
};

}  // namespace eng
