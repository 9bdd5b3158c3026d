#pragma once
#include <vector>

#include "combat/EffectCodes.h"
#include "data/buff.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/routine/Routine.h"
#include "run/BuffFlight.h"

namespace danmu {

class fightControl;

// Granting a buff to either side: its card flies from where the buff came from into the pause
// button, the buff is counted in its side's pack, and the creator's takes its effect at once
// (the enemy side's is taken by every enemy placed from then on). Handed the run, whose two
// packs it writes; it holds nothing of its own.
class BuffGrant {
public:
    explicit BuffGrant(fightControl& run) : run_(run) {}

    // Grant b to target, its card flying from the world position startPos as flight says; the
    // creator's pack keeps only buffs of type 0. Returns the flying card.
    eng::Node* grant(EffectSide target, const danmu::buff& b, eng::Vec2 startPos, BuffFlight flight);
    // Count one more of buff id in a pack: its entry's count, or a new entry [id, 1] at the end.
    static void addToPack(std::vector<std::vector<int>>& pack, int id);

private:
    // The flying card: it moves into the pause button after delay and goes at life.
    static eng::Routine fly(eng::Ref<eng::Node> card, eng::Ref<eng::Node> goal, float delay, float life);

    fightControl& run_;
};

}  // namespace danmu
