#pragma once

namespace danmu {

// How a granted buff's card flies into the pause button.
enum class BuffFlight : int {
    // It shrinks away at once (a card taken from a choice or an announcement).
    Shrink = 0,
    // It pops up first, rests, then shrinks (a buff an event or the advert gave).
    PopUp = 1,
};

}  // namespace danmu
