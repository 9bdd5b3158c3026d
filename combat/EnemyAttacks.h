#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"
#include "engine/routine/Routine.h"

namespace eng {
class Node;
}

namespace danmu::combat {

class enemy;

// The volleys of the enemies' attack types: projectiles along fixed or aimed directions, a wall
// across the arena with one open lane, or a warned drop from the arena's top.
class EnemyAttacks {
public:
    // Fire one volley of the enemy's attack type now.
    static void fire(enemy& shooter);
    // One projectile from the shooter's place in direction angle (degrees).
    static void shotBullet(enemy& shooter, float angle);

private:
    // A copy of the shooter's projectile model under the run's projectile parent at the anchored
    // position at, with a copy of ring under it when one is given; the run's recycler makes it.
    static eng::Node* copyModel(enemy& shooter, eng::Vec2 at, const eng::Node* ring = nullptr);
    // Two seconds after the warning: the marker goes and the projectile falls from its place.
    static eng::Routine dropAfterWarning(eng::Ref<enemy> self, eng::Ref<eng::Node> marker);
    static void warnedDrop(enemy& shooter);
    static void wall(enemy& shooter);
};

}  // namespace danmu::combat
