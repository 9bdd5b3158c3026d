#pragma once
#include "data/enemy.h"
#include "engine/core/Vec2.h"

namespace danmu {

class fightControl;
namespace combat {
class enemy;
}

// Which enemies a room holds and where: the station's boss in the boss room (two of the double
// boss), otherwise one to three kinds of hater, a count from the station's row of the enemy
// table and a layout drawn from the formations of that count. Every enemy made joins the room's
// enemies and takes the enemy side's buffs. Handed the run; it holds nothing of its own.
class EnemyPlacement {
public:
    explicit EnemyPlacement(fightControl& run) : run_(run) {}

    // Place the room's enemies (the run's room is the index of the room about to start, 0 to 4).
    void placeRoom();
    // Make one enemy from the record e with this attack type at the anchored position pos.
    combat::enemy* make(const danmu::enemy& e, int attackType, eng::Vec2 pos);
    // A splitting enemy's copy, where it stands.
    void split(combat::enemy& source);
    // Any enemy of the room still fights.
    static bool anyAlive(const fightControl& run);

private:
    fightControl& run_;
};

}  // namespace danmu
