#include "engine/core/Clock.h"

namespace eng {

int Clock::beginStep() {
    ++frame_;
    delta_ = kStep * static_cast<double>(scale_);
    time_ += delta_;
    realTime_ += kStep;
    // Physics always steps in whole fixed steps of scaled time, so a slowed game stays stable.
    physicsAccumulator_ += delta_;
    int due = 0;
    while (physicsAccumulator_ >= kStep * 0.999999 && due < 8) {
        physicsAccumulator_ -= kStep;
        ++due;
    }
    if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
    return due;
}

}  // namespace eng
