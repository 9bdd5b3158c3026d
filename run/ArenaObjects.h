#pragma once
#include "engine/core/Node.h"
#include "engine/core/Vec2.h"

namespace danmu {

class fightControl;

// What the run lays in its arena besides the combatants: a room's building group under
// buildMother, a boss's fire zone (the single building, circular, scale 2, for 15 s) and a
// boss's bomb under bulletNode. Handed the run; it holds nothing of its own.
class ArenaObjects {
public:
    explicit ArenaObjects(fightControl& run) : run_(run) {}

    // Lay building group group out with every building of kind type; the group made, or nothing
    // for a group outside 0 to 9.
    eng::Node* buildGroup(int group, int type);
    // A boss's fire zone at pos.
    void fireZone(eng::Vec2 pos);
    // A boss's bomb at pos with this health and fuse.
    void bomb(eng::Vec2 pos, int health, float fuse);

private:
    fightControl& run_;
};

}  // namespace danmu
