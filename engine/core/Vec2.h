#pragma once
#include <cmath>

#include "engine/core/Angles.h"

namespace eng {

// A 2D vector of floats: positions, sizes, velocities.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xIn, float yIn) : x(xIn), y(yIn) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    // Component-wise product.
    constexpr Vec2 scaled(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    // The vector of length 1 in the same direction, or zero for the zero vector.
    Vec2 normalized() const {
        float l = length();
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    // The unit vector at an angle in degrees, counter-clockwise from +x.
    static Vec2 fromAngle(float degrees) {
        float r = degrees * kRadiansPerDegree;
        return {std::cos(r), std::sin(r)};
    }
    // This vector's angle in degrees, counter-clockwise from +x, in (-180, 180].
    float angle() const { return std::atan2(y, x) * kDegreesPerRadian; }
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

}  // namespace eng
