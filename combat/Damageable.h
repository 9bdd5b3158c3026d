#pragma once
#include "combat/BloodChange.h"

namespace danmu::combat {

// What a word hurts when it touches an object tagged "enemy": every combatant implements it.
class Damageable {
public:
    virtual ~Damageable() = default;

    // A boss takes the boss bonus on every word.
    virtual bool isBoss() const = 0;
    // Change self-esteem by num in the given way.
    virtual void changeBlood(BloodChange changeType, int num) = 0;
};

}  // namespace danmu::combat
