#pragma once

namespace eng {

// The shape of a tween's progress over its duration.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
};

// Eased progress for linear progress t in 0..1; exactly 0 at 0 and 1 at 1 (back eases overshoot between).
float easeValue(Ease ease, float t);

}  // namespace eng
