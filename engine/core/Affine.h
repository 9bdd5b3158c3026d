#pragma once
#include "engine/core/Vec2.h"

namespace eng {

// A 2D affine transform: [a c tx; b d ty]. Columns (a,b) and (c,d) are the images of the x and y axes.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Translate, mirror in x when facingLeft, rotate by degrees, scale: T * F * R * S.
    static Affine compose(Vec2 translation, float degrees, Vec2 scale, bool facingLeft);

    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Vec2 translation() const { return {tx, ty}; }
    float determinant() const { return a * d - b * c; }
    // The inverse; the identity for a singular transform.
    Affine inverse() const;
    // The angle of the transformed x axis in degrees.
    float rotation() const;
    // The lengths of the transformed axes (x negative when mirrored).
    Vec2 scale() const;
};

}  // namespace eng
