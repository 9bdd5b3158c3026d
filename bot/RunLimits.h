#pragma once

namespace danmu {

// The bounds of a bot run's start options. The command line keeps them for what it is told, and
// a replay's header for what its file says, so that a file can ask for nothing the command line
// would refuse (a stage of a thousand million makes the title build that many stages' worth).
struct RunLimits {
    // The highest stage a profile may have reached when a run starts (0 for a new player).
    static constexpr int kMaxStage = 1000;
    // A screen's width and height in pixels.
    static constexpr int kMinScreen = 64;
    static constexpr int kMaxScreen = 8192;
    // The most game seconds a run's time limit or its bot's budget may give.
    static constexpr double kMaxSeconds = 1e6;
    // The most steps a recorded run may reach: its longest time limit.
    static constexpr unsigned long long kMaxFrames = static_cast<unsigned long long>(kMaxSeconds) * 60;
};

}  // namespace danmu
