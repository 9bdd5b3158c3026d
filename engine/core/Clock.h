#pragma once
#include <cstdint>

namespace eng {

// The game clock: fixed simulation steps of 1/60 s, scaled by the time scale.
// A time scale of 0 freezes updates, routines, tweens and physics; input still works.
class Clock {
public:
    static constexpr double kStep = 1.0 / 60.0;

    // Scaled seconds since the scene started.
    double time() const { return time_; }
    // Unscaled seconds since the scene started.
    double realTime() const { return realTime_; }
    // The scaled length of the current step.
    float deltaTime() const { return static_cast<float>(delta_); }
    // The unscaled length of a step.
    float unscaledDeltaTime() const { return static_cast<float>(kStep); }
    // Steps run so far.
    uint64_t frame() const { return frame_; }
    // Physics steps run so far.
    uint64_t physicsStep() const { return physicsSteps_; }

    float timeScale() const { return scale_; }
    // Negative scales count as 0.
    void setTimeScale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }

    // Advance by one simulation step; returns how many fixed physics steps are due in it.
    int beginStep();
    void notePhysicsStep() { ++physicsSteps_; }

private:
    double time_ = 0.0;
    double realTime_ = 0.0;
    double delta_ = 0.0;
    double physicsAccumulator_ = 0.0;
    float scale_ = 1.0f;
    uint64_t frame_ = 0;
    uint64_t physicsSteps_ = 0;
};

}  // namespace eng
