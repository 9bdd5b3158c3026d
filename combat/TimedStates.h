#pragma once

namespace danmu {

class player;
struct BattleControls;

// The creator's timed states, counted down once a frame: slow (half speed, halved again in
// snow), mute (no volleys; the aiming marker and line hidden) and fire (a tenth of the
// maximum every full second spent in fire, over any number of visits).
class TimedStates {
public:
    // Count the states down by dt seconds and set the walking speed for the next frame.
    static void countDown(player& p, float dt, const BattleControls& screen);
};

}  // namespace danmu
