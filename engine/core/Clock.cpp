#include "engine/core/Clock.h"

#include <cmath>

namespace eng {

namespace {
// A step count this close to a whole number (relative) is that number.
constexpr double kWholeTolerance = 1e-6;
// Physics steps one simulation step may run at most (a time scale above this drops time).
constexpr int kMaxPhysicsSteps = 8;
}  // namespace

double Clock::stepsIn(double seconds) {
    if (!(seconds > 0.0)) return 0.0;
    const double steps = seconds * kStepsPerSecond;
    if (!std::isfinite(steps)) return steps;
    const double whole = std::round(steps);
    return std::abs(steps - whole) <= kWholeTolerance * whole ? whole : steps;
}

int Clock::beginStep() {
    ++frame_;
    delta_ = kBiasedStep * scale_;
    scaledSteps_ += static_cast<double>(scale_);
    // Physics always steps in whole fixed steps of scaled time, so a slowed game stays stable.
    physicsPending_ += static_cast<double>(scale_);
    int due = 0;
    while (physicsPending_ >= 1.0 && due < kMaxPhysicsSteps) {
        physicsPending_ -= 1.0;
        ++due;
    }
    // What is still due beyond the cap is dropped, not carried into later steps.
    physicsPending_ -= std::floor(physicsPending_);
    return due;
}

}  // namespace eng
