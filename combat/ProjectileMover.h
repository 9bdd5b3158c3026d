#pragma once
#include <string_view>

#include "engine/core/Vec2.h"

namespace eng {
class Node;
}

namespace danmu::combat {

// How every projectile flies, the creator's words and the enemies' bullets alike: in a fixed
// direction at a fixed speed (interface units per second at a 720-pixel screen), the direction
// signs flipped by rebounds off the arena's border, each rebound turning the projectile as a
// mirror would and costing one of its rebounds.
class ProjectileMover {
public:
    // What touching an object tagged "ground" did.
    enum class Border {
        // Out of rebounds: the projectile leaves play.
        Spent,
        // Rebounded (off a named border, or anything else tagged "ground", which turns nothing).
        Rebounded,
    };

    // Start flying at angle degrees with this speed.
    void start(float angleDegrees, float speed);
    // Fly one frame of dt seconds with the direction signs: the node moves in world space,
    // whatever its parent's turn.
    void fly(eng::Node& n, float dt, int sideX, int sideY) const;
    // The projectile n touched ground: spend a rebound off the border, flipping sideX or sideY
    // and turning n, or report it spent when reboundsLeft is 0.
    static Border rebound(eng::Node& n, const eng::Node& ground, int& sideX, int& sideY, int& reboundsLeft);
    // The turn in degrees a rebound off the border named border gives a projectile whose world
    // up axis is up; 0 for any other name.
    static float reboundTurn(std::string_view border, eng::Vec2 up);

private:
    float cosA_ = 1.0f;
    float sinA_ = 0.0f;
    float speed_ = 0.0f;
};

}  // namespace danmu::combat
