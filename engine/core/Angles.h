#pragma once
#include <cmath>

namespace eng {

// Degrees to radians and back.
inline constexpr float kRadiansPerDegree = 0.017453292519943295f;
inline constexpr float kDegreesPerRadian = 57.29577951308232f;

// The same direction in [0, 360).
inline float normalizedDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0.0f ? d + 360.0f : d;
}

}  // namespace eng
