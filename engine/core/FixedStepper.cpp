/*
 * Turns clock readings into a number of fixed steps, carrying unspent time from call to call.
 */
#include "engine/core/FixedStepper.h"

#include <algorithm>

#include "engine/core/Clock.h"

namespace eng {

int FixedStepper::advance(double now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        return 0;
    }
    pending_ += std::max(0.0, now - last_);
    last_ = now;
    pending_ = std::min(pending_, kMaxBehind);
    int steps = 0;
    // A frame of 0.99 step still runs one and leaves pending_ at -0.01 step, which the next frame
    // makes up.
    while (pending_ >= Clock::kStep * (1.0 - kSlack)) {
        pending_ -= Clock::kStep;
        ran_ += Clock::kStep;
        ++steps;
    }
    return steps;
}

double FixedStepper::untilNextStep() const { return std::max(0.0, Clock::kStep * (1.0 - kSlack) - pending_); }

}  // namespace eng
