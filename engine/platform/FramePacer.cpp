#include "engine/platform/FramePacer.h"

#include <algorithm>

namespace eng {

FramePacer::FramePacer(double framesPerSecond, bool vsync) : asked_(framesPerSecond), vsync_(vsync) {
    if (!(framesPerSecond > 0)) return;
    period_ = 1.0 / framesPerSecond;
    probing_ = vsync;
    pacing_ = !vsync;
}

bool FramePacer::retune(double framesPerSecond, bool vsync) {
    if (framesPerSecond == asked_ && vsync == vsync_) return false;
    *this = FramePacer(framesPerSecond, vsync);
    return true;
}

double FramePacer::afterFrame(double now) {
    if (probing_) {
        if (probed_ == 0) probeStart_ = now;
        if (++probed_ <= kProbeFrames) return 0.0;
        // kProbeFrames intervals have passed since the first frame.
        probing_ = false;
        pacing_ = now - probeStart_ < 0.5 * kProbeFrames * period_;
    }
    if (!pacing_) return 0.0;
    // The next frame is due a period after this one was; after a stall (more than a frame late)
    // the count starts again from now rather than racing to catch up.
    if (!started_ || now - next_ > period_) next_ = now;
    started_ = true;
    next_ += period_;
    return std::max(0.0, next_ - now);
}

}  // namespace eng
