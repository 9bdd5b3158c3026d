#pragma once
#include <cstddef>

namespace eng {

// Runs the tweens and sequences of one scene in scaled time; tweens die with their targets.
class TweenManager {
public:
    // Move every tween forward by the step's scaled (and, for unscaled tweens, real) time.
    void advance(float dt, float unscaledDt);
    size_t count() const { return 0; }
};

}  // namespace eng
