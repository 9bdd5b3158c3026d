#include "engine/core/Affine.h"
#include "engine/core/Angles.h"

#include <cmath>

namespace eng {

Affine Affine::compose(Vec2 translation, float degrees, Vec2 scale, bool facingLeft) {
    float r = degrees * kRadiansPerDegree;
    float cs = std::cos(r);
    float sn = std::sin(r);
    if (degrees == 0.0f) {
        cs = 1.0f;
        sn = 0.0f;
    }
    float m = facingLeft ? -1.0f : 1.0f;
    // F * R * S, with F = diag(m, 1).
    Affine t;
    t.a = m * cs * scale.x;
    t.b = sn * scale.x;
    t.c = -m * sn * scale.y;
    t.d = cs * scale.y;
    t.tx = translation.x;
    t.ty = translation.y;
    return t;
}

Affine Affine::inverse() const {
    float det = determinant();
    if (det == 0.0f) return {};
    float inv = 1.0f / det;
    Affine r;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

float Affine::rotation() const {
    // With a mirrored frame the x axis points back; measure the y axis instead so a
    // left-facing figure reads as unrotated.
    if (determinant() < 0.0f) return std::atan2(-c, d) * kDegreesPerRadian;
    return std::atan2(b, a) * kDegreesPerRadian;
}

Vec2 Affine::scale() const {
    float sx = std::sqrt(a * a + b * b);
    float sy = std::sqrt(c * c + d * d);
    return {determinant() < 0.0f ? -sx : sx, sy};
}

}  // namespace eng
