// The window loop's fixed steps against simulated display clocks: 60 steps a second whatever
// the refresh rate, evenly, and no race to catch up after a stall.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/FixedStepper.h"
#include "engine/core/Random.h"

namespace {

using eng::FixedStepper;

// What a display clock gave the loop over some seconds of frames.
struct DisplayRun {
    int steps = 0;
    // The furthest the steps run ahead of or behind the display's clock, in steps.
    double mostOff = 0.0;
    int mostInAFrame = 0;
    int framesWithoutAStep = 0;
};

// Frames at the moments `frameAt(i)` (in whole microseconds, as a real clock reads), for `seconds`.
DisplayRun play(double seconds, const std::function<double(int)>& frameAt) {
    FixedStepper stepper;
    DisplayRun r;
    double start = 0.0;
    for (int i = 0;; ++i) {
        const double now = std::round(frameAt(i) * 1e6) / 1e6;
        if (i == 0) start = now;
        if (now > seconds) break;
        const int due = stepper.advance(now);
        if (i > 0 && due == 0) ++r.framesWithoutAStep;
        r.steps += due;
        r.mostOff = std::max(r.mostOff, std::fabs(r.steps - (now - start) * 60.0));
        r.mostInAFrame = std::max(r.mostInAFrame, due);
    }
    return r;
}

TEST(FixedStepper, SixtyStepsASecondWhateverTheDisplay) {
    struct Case {
        std::string display;
        double hz;  // 0: vsync off, frames as they come
        int mostInAFrame;
        bool everyFrameSteps;
    };
    const Case cases[] = {
        {"60 Hz", 60.0, 1, true},    {"59.94 Hz", 59.94, 2, false}, {"120 Hz", 120.0, 1, false},
        {"144 Hz", 144.0, 1, false}, {"vsync off", 0.0, 2, false},  {"30 Hz", 30.0, 2, true},
    };
    for (const Case& c : cases) {
        eng::Random random(7);
        double t = 0.0;
        // Vsync off: frames 1 to 20 ms apart.
        auto frameAt = [&](int i) {
            if (c.hz > 0) return i / c.hz;
            if (i > 0) t += static_cast<double>(random.rangeFloat(1.0f, 20.0f)) / 1000.0;
            return t;
        };
        const DisplayRun r = play(20.0, frameAt);
        EXPECT_NEAR(r.steps, 20 * 60, 1) << c.display;
        EXPECT_LT(r.mostOff, 1.05) << c.display;  // never a whole step ahead or behind, so never drifting
        EXPECT_LE(r.mostInAFrame, c.mostInAFrame) << c.display;
        if (c.everyFrameSteps) {
            EXPECT_EQ(r.framesWithoutAStep, 0) << c.display;
        }
    }
}

TEST(FixedStepper, AStallMakesUpAQuarterOfASecondAtMost) {
    FixedStepper stepper;
    stepper.advance(10.0);
    EXPECT_EQ(stepper.advance(10.0 + 1.0 / 60), 1);
    const int after = stepper.advance(13.0);  // three seconds without a frame
    EXPECT_EQ(after, static_cast<int>(std::lround(FixedStepper::kMaxBehind * 60)));
    EXPECT_EQ(stepper.advance(13.0 + 1.0 / 60), 1);
    // A clock that goes back (never steady, but safe) owes nothing.
    EXPECT_EQ(stepper.advance(12.0), 0);
    EXPECT_NEAR(stepper.ran(), 17.0 / 60, 1e-9);
}

}  // namespace
