#pragma once

namespace danmu::combat {

// What a word hurts when it touches an object tagged "enemy": the enemy kind of combatant
// implements it (the enemy class joins later and forwards changeBlood to its player side).
class Damageable {
public:
    virtual ~Damageable() = default;

    // A boss takes the boss bonus on every word.
    virtual bool isBoss() const = 0;
    // Change self-esteem: type 0 damage, 1 heal, 2 raise the maximum, 3 lower the maximum.
    virtual void changeBlood(int changeType, int num) = 0;
};

}  // namespace danmu::combat
