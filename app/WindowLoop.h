#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <SDL.h>

#include "app/CommandLine.h"
#include "engine/core/FixedStepper.h"
#include "engine/input/SdlInputPump.h"
#include "engine/platform/FramePacer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/SceneDrawer.h"

namespace eng {
class Platform;
class Scene;
class Window;
}  // namespace eng

namespace danmu {

class RunDriver;

// The game in its window, one turn at a time: the events, a script's commands, the fixed steps
// of 1/60 s of real time that have fallen due, and a frame, drawn by the GPU or, where there is
// none, by our software renderer onto the window's surface. Frames come at most at the display's
// refresh rate (or --max-fps), none while the window is minimised or hidden.
//
// The desktop turns it in a loop of its own and sleeps between turns; the web build lets the
// browser's animation frames call turn() and sleeps not at all:
//
//     WindowLoop loop(window, scene, platform, options, quit, hooks);
//     while (loop.turn()) sleepFor(loop.pause());
class WindowLoop {
public:
    // What the loop asks of the game around it.
    struct Hooks {
        // The game has ended by itself.
        std::function<bool()> gameQuit;
        // The autoplay bot or a replay, which plays the steps (none: the player does).
        RunDriver* driver = nullptr;
        // Wait for the save store's writes: a phone may end an app in the background.
        std::function<void()> flushSaves;
        // Between frames: a script's commands that have arrived; false ends the loop.
        std::function<bool()> betweenFrames;
    };

    // Loop in this window until it is closed (`quit`), the game quits or the run's seconds are up.
    WindowLoop(eng::Window& window, eng::Scene& scene, eng::Platform& platform, const CommandLine::Options& options,
               bool& quit, Hooks hooks);

    // One turn: the events, the steps due and a frame. False once the loop is over.
    bool turn();
    // The seconds to wait after the turn before the next one.
    double pause() const { return pause_; }
    // The steps played so far.
    int steps() const { return steps_; }
    // Draw the scene as it is now (the web page's last frame, once its run's seconds are up).
    void drawNow();

private:
    using Clock = std::chrono::steady_clock;

    // The frame cap as the window has it now: the settings switch vsync, and a window moved to
    // another display (or a full-screen mode) may have another refresh rate.
    double paceRate() const;
    bool paceVsync() const;
    // Say in the log how frames are paced.
    void tellPace() const;
    double secondsNow() const;
    // The run's steps are up.
    bool stepsUp() const { return limit_ >= 0 && steps_ >= limit_; }
    // The loop should not go on.
    bool over() const;
    // Draw the scene into the window.
    void draw(const eng::Vec2& origin, const eng::Vec2& view);

    eng::Window& window_;
    eng::Scene& scene_;
    const CommandLine::Options& options_;
    bool& quit_;
    Hooks hooks_;
    eng::Platform& platform_;
    const bool software_;
    std::optional<eng::SdlRenderer> gpu_;
    std::optional<eng::SoftwareRenderer> cpu_;
    std::optional<eng::SceneDrawer> drawer_;
    // What the software frame changed, for the window.
    std::vector<SDL_Rect> changed_;
    eng::SdlInputPump pump_;
    eng::FramePacer pacer_;
    const Clock::time_point start_ = Clock::now();
    eng::FixedStepper stepper_;
    // The run's length in whole steps (none: until the game ends), counted as steps: summed
    // seconds would drift a step.
    const int limit_;
    int steps_ = 0;
    double pause_ = 0;
};

}  // namespace danmu
