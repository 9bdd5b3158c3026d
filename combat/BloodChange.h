#pragma once

namespace danmu {

// The ways a combatant's self-esteem changes (the numbers are those the tables and saves use).
enum class BloodChange : int {
    // Lose num, unless a shield takes the hit.
    Damage = 0,
    // Gain num, up to the maximum.
    Heal = 1,
    // Raise the maximum and the current value by num.
    RaiseMax = 2,
    // Lower the maximum by num; the current value follows it down.
    LowerMax = 3,
};

// The timed states a hit can put on a combatant.
enum class HitEffect : int {
    // Half walking speed.
    Slow = 0,
    // No volleys (muted).
    Mute = 1,
};

// How a shield count changes.
enum class ShieldChange : int {
    Remove = 0,
    Add = 1,
};

}  // namespace danmu
