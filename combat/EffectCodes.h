#pragma once
#include <span>
#include <variant>

#include "data/Attr.h"

namespace danmu {

class player;

// The two sides a buff can strengthen.
enum class EffectSide : int { Player = 0, Enemy = 1 };

// How an effect code changes its combatant, e the buff's amount and n its count in the pack
// (1 on the player's side). Every product and quotient is single precision; "whole" is the int
// part, truncated toward zero.
enum class EffectRule : int {
    // field += whole(e) × n
    AddWhole,
    // field += e / 100 × n
    AddHundredths,
    // field += e (not divided by 100)
    AddAsIs,
    // field += base × e / 100 × n
    AddShareOfBase,
    // field += whole(e × base / 100) × n: truncated before the count multiplies it
    AddWholeShareOfBase,
    // field += whole(e × base / 100 × n): truncated after
    AddWholeShareOfBaseTimesCount,
    // field += field × e / 100 × n
    AddShareOfItself,
    // heal by whole(e × bloodMaxBase / 100)
    Heal,
    // raise the maximum and the current value by whole(e × bloodMaxBase / 100) × n
    RaiseMax,
    // add whole(e) × n shields
    Shields,
    // the creator shrinks: scale −= e / 100, at least 0.2; the figure and the body follow
    ShrinkSelf,
    // an enemy's figure shrinks by e / 100 × n on both axes, 0.2 at the least; the body follows
    ShrinkFigure,
    // the run gains whole(e) likes
    Likes,
    // the enemy's projectiles grow: bulletScale += e / 100 × n
    BulletScale,
    // the enemy takes whole(e) × n more likes per hit: shotMinLike += whole(e) × n
    StealLikes,
    // no change
    Nothing,
};

// One effect code of the buff table: what it changes, on which side, by which rule.
struct EffectCode {
    int code;
    EffectSide side;
    EffectRule rule;
    // The attribute it changes, and the base of share rules; monostate where the rule needs none.
    std::variant<std::monostate, int Attr::*, float Attr::*> field;
    std::variant<std::monostate, int Attr::*, float Attr::*> base;
    // Acts only on a boss.
    bool bossOnly = false;
    // Leaves an enemy of this attack type alone (the wall kind of attack ignores combos).
    bool skipsAttackType = false;
};

// What an enemy carries beyond its attributes that its effects change.
struct EnemyEffectFields {
    float* bulletScale = nullptr;
    int* shotMinLike = nullptr;
    int attackType = 0;
};

// The one table of effect codes, both sides: the creator's 0 to 24 and the enemies' 100 to 113.
class EffectCodes {
public:
    // Attack type of the enemies that ignore combo buffs.
    static constexpr int kWallAttack = -6;

    // Every code, in code order.
    static std::span<const EffectCode> table();
    // The row of a code on a side, or nothing (22, a code with no row, or one not whole).
    static const EffectCode* find(EffectSide side, float code);
    // Apply the creator's effect code (a buff's effect[0]) with amount e to p.
    static void applyToPlayer(player& p, float code, float e);
    // Apply an enemy effect code with amount v, n times over, to a new enemy.
    static void applyToEnemy(player& enemy, const EnemyEffectFields& extra, float code, float v, int n);

private:
    static void apply(const EffectCode& row, player& p, const EnemyEffectFields* extra, float e, int n);
};

}  // namespace danmu
