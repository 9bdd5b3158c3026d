#pragma once
#include <cstdint>

namespace eng {

// The game clock: fixed simulation steps of 1/60 s, scaled by the time scale.
// A time scale of 0 freezes updates, routines, tweens and physics; input still works.
//
// Time is kept as a count of steps, never as a running sum of seconds, so that whole
// numbers of steps are reached exactly: a wait of one second ends after 60 steps at time
// scale 1 and after 120 at 0.5. Unscaled time is the step count; scaled time is the sum of
// the time scale over the steps run (each scale is a float, and their sum is exact in a
// double for far longer than any session).
//
// The dt handed to updates is the step's length raised by kDeltaBias (1 part in 16384).
// Sixty single-precision sums of 1/60 come to 0.9999997, so game code that accumulates
// dt (`sch += dt; if (sch >= 1.0f)`) or counts it down (`left -= dt; if (left <= 0)`)
// would miss its mark by a step; with the bias, such a timer of any whole number of steps
// up to kExactDeltaSteps lands on that step, at any time scale. Motion driven by dt is
// faster by the same 0.006 %, which nothing can see. Physics and the clock's own time
// use the exact step.
class Clock {
public:
    static constexpr int kStepsPerSecond = 60;
    static constexpr double kStep = 1.0 / kStepsPerSecond;
    // How much the dt handed out exceeds the step.
    static constexpr double kDeltaBias = 1.0 / 16384.0;
    // Float timers fed with deltaTime() that run out within this many steps land on their step.
    static constexpr int kExactDeltaSteps = 6000;

    // Scaled seconds since the scene started.
    double time() const { return scaledSteps_ / kStepsPerSecond; }
    // Unscaled seconds since the scene started.
    double realTime() const { return static_cast<double>(frame_) / kStepsPerSecond; }
    // Scaled steps run so far: the time scale summed over every step.
    double scaledSteps() const { return scaledSteps_; }
    // The scaled length of the current step, as game code accumulates it (see kDeltaBias).
    float deltaTime() const { return delta_; }
    // The unscaled length of a step, as game code accumulates it.
    static float unscaledDeltaTime() { return kBiasedStep; }
    // The exact scaled length of the current step in seconds, for the engine's own timelines.
    double exactDeltaTime() const { return static_cast<double>(scale_) * kStep; }
    // Steps run so far.
    uint64_t frame() const { return frame_; }
    // Physics steps run so far.
    uint64_t physicsStep() const { return physicsSteps_; }

    float timeScale() const { return scale_; }
    // Negative scales count as 0.
    void setTimeScale(float scale) { scale_ = scale < 0.0f ? 0.0f : scale; }

    // The number of steps (fractional) in this many seconds at time scale 1. A count within
    // a millionth of a whole number is that number, so a wait given in float seconds (0.3f)
    // still ends on its step. Negative or NaN seconds are no steps; infinity stays infinite.
    static double stepsIn(double seconds);

    // Advance by one simulation step; returns how many fixed physics steps are due in it
    // (at most 8: at time scales above that, physics runs slower than the game's time).
    int beginStep();
    void notePhysicsStep() { ++physicsSteps_; }

private:
    static constexpr float kBiasedStep = static_cast<float>(kStep * (1.0 + kDeltaBias));

    double scaledSteps_ = 0.0;
    // Scaled steps not yet taken by physics.
    double physicsPending_ = 0.0;
    float delta_ = 0.0f;
    float scale_ = 1.0f;
    uint64_t frame_ = 0;
    uint64_t physicsSteps_ = 0;
};

}  // namespace eng
