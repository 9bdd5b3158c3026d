#pragma once
#include <cstdint>

namespace eng {
class Clock;
}

namespace danmu {

// Why the game stands still.
enum class FreezeReason : uint8_t {
    // The pause menu is open.
    Pause,
    // The creator's revive offer is open.
    ReviveOffer,
    // A rewarded advert is playing.
    Advert,
    // A tutorial step holds the battle.
    Tutorial,
};

// The one owner of the game clock's freezes. Every part that stops the game takes a freeze by
// its reason and releases the same reason; the clock runs (time scale 1) only while no reason
// holds it. Taking a reason that is already held, or releasing one that is not, changes nothing.
//
// What a frozen step does: scaled time is 0, so updates see dt = 0, routines, tweens and physics
// stand still, and combatants neither steer nor aim; interface presses and unscaled waits still
// run, so menus, dialogs and the tutorial work.
class Freeze {
public:
    // Hold the clock still for this reason.
    void take(eng::Clock& clock, FreezeReason reason);
    // Let go of this reason; the clock runs again once no reason is held.
    void release(eng::Clock& clock, FreezeReason reason);
    // Let go of every reason at once (a run that ends leaves nothing frozen behind it).
    void releaseAll(eng::Clock& clock);
    // Whether this reason holds the clock.
    bool holds(FreezeReason reason) const { return (held_ & bit(reason)) != 0; }
    // Whether any reason holds the clock.
    bool frozen() const { return held_ != 0; }

private:
    static uint32_t bit(FreezeReason r) { return 1u << static_cast<uint32_t>(r); }
    void apply(eng::Clock& clock) const;
    uint32_t held_ = 0;
};

}  // namespace danmu
