#pragma once

namespace eng {

// The fixed steps a window's loop owes the simulation, from the display's clock: however fast
// or unevenly frames come (a 60, 120 or 144 Hz display, vsync off), the game runs 60 steps a
// second of real time, never more. A frame that comes a hair early (a display clock that ticks
// in whole microseconds, rounding) still gets its step, so a 60 Hz display runs exactly one
// step a frame instead of now none and now two. After a stall (a dragged window, a debugger)
// at most kMaxBehind seconds are made up; the rest is let go rather than raced through.
//
//     FixedStepper stepper;
//     // every frame:
//     for (int i = stepper.advance(secondsNow()); i > 0; --i) scene.step();
class FixedStepper {
public:
    // The most time made up after a stall, in seconds.
    static constexpr double kMaxBehind = 0.25;
    // How early (a share of a step) a step may fall due.
    static constexpr double kSlack = 0.02;

    // The display's clock reads `now` (seconds, any steady origin; the first call starts it):
    // the number of steps due.
    int advance(double now);
    // Time owed to the simulation that is less than a step, in seconds (below 0 when a step ran
    // a hair early).
    double pending() const { return pending_; }
    // The seconds until the next step falls due.
    double untilNextStep() const;
    // The seconds of steps run so far.
    double ran() const { return ran_; }

private:
    double last_ = 0.0;
    double pending_ = 0.0;
    double ran_ = 0.0;
    bool started_ = false;
};

}  // namespace eng
