#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/platform/Window.h"

namespace danmu {

// The program's command line: the options a start is given, read and checked in one place.
//
// An option's value follows it as the next argument or after '=' ("--seconds 2" or
// "--seconds=2"), as GNU tools take them; an option without a value refuses one
// ("--headless=1"). Anything wrong gives one line naming it, for the program to print with a
// pointer to --help, never the whole usage.
class CommandLine {
public:
    struct Options {
        bool headless = false;
        bool demo = false;
        std::optional<std::string> script;
        std::optional<double> seconds;
        std::string platform = "desktop";
        int width = 1280, height = 720;
        bool screenGiven = false;
        // Frames a second at most in a window: nothing for the display's refresh rate, 0 for no cap.
        std::optional<double> maxFps;
        eng::Window::RendererChoice renderer = eng::Window::RendererChoice::Auto;
        uint64_t seed = 0x5eed;
        std::optional<std::filesystem::path> dataFolder;
        std::optional<std::filesystem::path> assets;
        std::optional<std::filesystem::path> screenshot;
        bool autoplay = false;
        bool endless = false;
        int stage = 0;
        std::optional<double> timeLimit;
        std::optional<double> playFor;
        std::optional<std::filesystem::path> record;
        std::optional<std::filesystem::path> replay;
        bool replayAnyBuild = false;
    };

    // What the command line asks for.
    enum class Ask { Run, Help, Version, Wrong };

    struct Parsed {
        Ask ask = Ask::Run;
        // The options of a run.
        Options options;
        // What is wrong (Wrong): "unknown option '--fast'", "--seconds needs a number of seconds".
        std::string error;
    };

    // Read the arguments after the program's name.
    static Parsed parse(int argc, const char* const* argv);
    // The text --help prints.
    static const char* usage();
};

}  // namespace danmu
