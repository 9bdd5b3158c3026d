#pragma once

namespace eng {

// Keeps a window's frames to the display's refresh rate where presenting does not wait for it:
// with vsync off, with our own software frames, and where a vsync that was granted does not
// block (a virtual display). Only frames are paced: the game's fixed steps follow real time as
// before, so nothing here changes game time.
//
//     FramePacer pacer(window.refreshRate(), window.vsync());
//     // after each frame:
//     pacer.retune(window.refreshRate(), window.vsync());  // the settings or the display changed
//     sleepFor(pacer.afterFrame(secondsNow()));
//
// With vsync granted, the first frames tell whether it blocks: when they come much faster than
// the refresh rate, pacing starts and stays on, until retune() is told of another cap or vsync.
class FramePacer {
public:
    // Frames look blocked by vsync when this many come no faster than half the refresh rate.
    static constexpr int kProbeFrames = 30;

    // A cap of framesPerSecond (0 or less: no cap); vsync says whether presenting was granted vsync.
    FramePacer(double framesPerSecond, bool vsync);

    // Follow a new cap or vsync (vsync switched in the settings, the window moved to a display
    // of another rate): paced from the next frame as a pacer made with them would be, a vsync
    // turned on probed again. The same cap and vsync change nothing; true when they changed.
    bool retune(double framesPerSecond, bool vsync);

    // Note a frame finished at this moment (seconds, any steady origin); the seconds to wait
    // before starting the next one.
    double afterFrame(double now);
    // Whether frames are being paced (false while vsync is still being probed, or paces them).
    bool pacing() const { return pacing_; }
    // The cap in frames per second; 0 for none.
    double framesPerSecond() const { return period_ > 0 ? 1.0 / period_ : 0.0; }
    // Whether presenting was said to wait for vsync.
    bool vsync() const { return vsync_; }

private:
    double asked_ = 0.0;
    bool vsync_ = false;
    double period_ = 0.0;
    bool pacing_ = false;
    bool probing_ = false;
    int probed_ = 0;
    double probeStart_ = 0.0;
    double next_ = 0.0;
    bool started_ = false;
};

}  // namespace eng
