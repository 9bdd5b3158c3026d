#pragma once
#include "engine/core/Vec2.h"

namespace eng {

class EventSystem;
class Node;

// One pointer (the mouse or a finger) as the interface components hear it.
struct PointerEvent {
    // -1 for the mouse, else the touch id.
    int pointerId = -1;
    // Screen pixels, origin bottom-left.
    Vec2 position;
    // Movement since the previous step.
    Vec2 delta;
    // Where the pointer went down.
    Vec2 pressPosition;
    // The topmost raycast target under the pointer, if any.
    Node* target = nullptr;
    // The node that took the press, if any.
    Node* pressTarget = nullptr;
    // Moved far enough since the press to count as a drag.
    bool dragging = false;
    EventSystem* system = nullptr;
};

}  // namespace eng
