#pragma once

namespace eng {

struct PointerEvent;

// Marks a component that takes pointer presses, clicks or drags. The event system hands each
// of these events to the first node, from the hit node up through its parents, that has a
// component taking it (pointer enter and exit go to every component on the nodes entered
// and left, taker or not).
class PointerHandler {
public:
    enum Events : unsigned { kDown = 1u, kUp = 2u, kClick = 4u, kDrag = 8u };

    virtual ~PointerHandler() = default;
    // The events this component takes, as a mask of Events.
    virtual unsigned pointerEvents() const = 0;
    // The pointer moved far enough while pressed to start a drag.
    virtual void onBeginDrag(const PointerEvent& event) { (void)event; }
    // The drag ended with the press.
    virtual void onEndDrag(const PointerEvent& event) { (void)event; }
};

}  // namespace eng
