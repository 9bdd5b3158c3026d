#pragma once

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
    // A copy of the shooter's projectile model under the run's projectile parent.
    static eng::Node* copyModel(enemy& shooter);
    static void warnedDrop(enemy& shooter);
    static void wall(enemy& shooter);
};

}  // namespace danmu::combat
