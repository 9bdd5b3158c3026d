/*
 * Moves a projectile along a fixed angle and bounces it off the arena's borders. start stores the
 * direction and speed; fly applies them with the caller's sideX and sideY signs, which rebound
 * flips, so the stored angle stays unchanged after a bounce.
 */
#include "combat/ProjectileMover.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Angles.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace danmu::combat {

namespace {

// The unsigned angle in degrees between the direction v and the unit axis.
float angleTo(eng::Vec2 v, eng::Vec2 axis) {
    float len = v.length();
    if (len <= 0.0f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    return std::acos(std::clamp(v.dot(axis) / len, -1.0f, 1.0f)) * eng::kDegreesPerRadian;
}

bool isTopOrBottom(std::string_view name) { return name == "sky" || name == "ground"; }
bool isSide(std::string_view name) { return name == "wall1" || name == "wall2"; }

}  // namespace

void ProjectileMover::start(float angleDegrees, float speed) {
    cosA_ = std::cos(angleDegrees * eng::kRadiansPerDegree);
    sinA_ = std::sin(angleDegrees * eng::kRadiansPerDegree);
    speed_ = speed;
}

void ProjectileMover::fly(eng::Node& n, float dt, int sideX, int sideY) const {
    const float k = speed_ * dt * n.scene()->canvasScale();
    const eng::Vec2 worldStep{cosA_ * static_cast<float>(sideX) * k, sinA_ * static_cast<float>(sideY) * k};
    const eng::Node* parent = n.parent();
    // The step is in world units, but the anchored position is in the parent's, so the parent's
    // matrix is undone first.
    const eng::Vec2 localStep = parent ? parent->worldMatrix().inverse().applyVector(worldStep) : worldStep;
    n.setAnchoredPosition(n.anchoredPosition() + localStep);
}

// The angle is unsigned, so the border supplies the sign. With up at 60 degrees the sky turns by
// −120, leaving up at −60; the ground turns that by +120, back to 60.
float ProjectileMover::reboundTurn(std::string_view border, eng::Vec2 up) {
    if (border == "sky") return -2.0f * angleTo(up, {1.0f, 0.0f});
    if (border == "ground") return 2.0f * angleTo(up, {1.0f, 0.0f});
    if (border == "wall1") return -2.0f * angleTo(up, {0.0f, 1.0f});
    if (border == "wall2") return 2.0f * angleTo(up, {0.0f, 1.0f});
    return 0.0f;
}

ProjectileMover::Border ProjectileMover::rebound(eng::Node& n, const eng::Node& ground, int& sideX, int& sideY,
                                                 int& reboundsLeft) {
    // With one rebound left, the first contact bounces and the next returns Spent with nothing
    // changed.
    if (reboundsLeft <= 0) return Border::Spent;
    const std::string& name = ground.name();
    if (isTopOrBottom(name) || isSide(name)) {
        const eng::Affine& m = n.worldMatrix();
        n.setRotation(n.rotation() + reboundTurn(name, {m.c, m.d}));
        if (isTopOrBottom(name)) sideY = -sideY;
        else sideX = -sideX;
    }
    reboundsLeft -= 1;
    return Border::Rebounded;
}

}  // namespace danmu::combat
