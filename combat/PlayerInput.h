#pragma once

namespace eng {
class Input;
struct Vec2;
}  // namespace eng

namespace danmu {

class player;
struct BattleControls;

// The creator's steering and aiming from what the player holds: the walking keys (W, A, S, D
// unless the scene's KeyBindings service says otherwise) and the pointer on
// the desktop (and a pad's sticks when one is plugged in), the two touch sticks on a phone. It writes the creator's
// steering velocity, facing, walking flag and aiming point; the creator moves and aims from them.
class PlayerInput {
public:
    // A right knob this far from its stick's centre (interface units) aims at the arena's edge.
    static constexpr float kAimReach = 200.0f;

    // Steering and aiming from the keys and the pointer, or a pad's left stick (walks when no
    // key does) and right stick (aims a fixed distance from the creator in its direction).
    static void desktop(player& p, const eng::Input& in, const BattleControls& screen);
    // Steering and aiming from the two touch sticks; screenWidth in pixels.
    static void phone(player& p, const eng::Input& in, const BattleControls& screen, float screenWidth);
    // Let go of both sticks and stand still (a frozen game, a finger that left its half).
    static void releaseSticks(player& p, const BattleControls& screen);
};

}  // namespace danmu
