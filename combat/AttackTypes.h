#pragma once
#include <span>
#include <string_view>
#include <vector>

namespace danmu {

// The volleys that are not a list of directions.
enum class VolleyShape : int {
    // One projectile along each listed direction.
    Directions,
    // A warning marker at the top of a random column, and two seconds later a large projectile
    // falling from it.
    WarnedDrop,
    // Large projectiles entering from the left in two of three lanes.
    Wall,
};

// One attack type of the enemies: the direction arrows it shows under "side", whether its aim
// (the arrows and the aiming line) follows the creator, the factor its fire rate takes, and the
// volley it fires.
struct AttackType {
    int type;
    // The arrows shown, by their names under "side" ("r", "dr", "ur", "l", "d", "u", "ul", "dl").
    std::vector<std::string_view> arrows;
    bool aimFollows;
    // Both shotSpeedBase and shotSpeed are multiplied by rateTimes and divided by rateOver when
    // the enemy is set up (÷ 1.5 stays a division, exactly as the table gives it).
    float rateTimes;
    float rateOver;
    VolleyShape shape;
    // The directions of one volley in degrees, in firing order; added to the side angle (where
    // the arrows point) when the aim follows the creator, taken as they are otherwise.
    std::vector<float> volley;
};

// The one table of attack types (−9 to 7) that setting an enemy up and its volleys both read.
class AttackTypes {
public:
    // Every type, in table order.
    static std::span<const AttackType> table();
    // The row of a type, or nothing for a type the table lacks.
    static const AttackType* find(int type);
    // The eight arrow names in the order the template holds them.
    static std::span<const std::string_view> arrowNames();
};

// The projectile kinds the enemy table names ("bullet/" + name is the template), each with its
// own rules; any other name flies as a plain projectile.
enum class ProjectileKind : int {
    Bullet0 = 0,
    Bullet1 = 1,
    Bullet2 = 2,
    Bullet3 = 3,
    Bullet4 = 4,
    Bullet5 = 5,
    Bullet6 = 6,
    Bullet7 = 7,
    Bullet8 = 8,
    Plain = -1,
};

// The kind a projectile name selects, parsed once when an enemy is set up.
ProjectileKind projectileKind(std::string_view name);

}  // namespace danmu
