/*
 * Maps a tween's progress from 0 to 1 onto an eased value. Each Out curve is its In curve turned
 * around, 1 - in(1 - t), and each InOut curve joins the two at 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float easeValue(Ease ease, float t) {
    // Progress outside the range is clamped, and the ends are exactly 0 and 1 whatever the
    // rounding in the curves below.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float u = 1.0f - t;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - u * u;
        // Both halves meet at t = 0.5, where each formula gives 0.5.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.0f - u * u * u;
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return 0.5f * (1.0f - std::cos(t * kPi));
        // Dips below 0 before rising: t = 0.5 gives about -0.088. Callers must accept values
        // outside 0 to 1 from the Back curves.
        case Ease::InBack: return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: return 1.0f - u * u * ((kBack + 1.0f) * u - kBack);
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float s = 2.0f * t;
                return 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
            }
            const float s = 2.0f * u;
            return 1.0f - 0.5f * s * s * ((kBackInOut + 1.0f) * s - kBackInOut);
        }
    }
    return t;
}

}  // namespace eng
