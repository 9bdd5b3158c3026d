#pragma once
#include <string>

namespace eng {
class Scene;
class Window;
}  // namespace eng

namespace danmu {

// The lines that open every start in the log, so that a log sent in says what it came from:
// the version and build, the system and profile, then (once they are up) the renderer, the
// audio driver and the screen.
//
//     danmu 0.1.0 starts: build 3f2a9c0e1b7d4a55 (RelWithDebInfo, gcc 12.2.0), Linux, SDL 2.26.5, desktop profile
//     renderer: opengl (Mesa Intel(R) UHD Graphics 620), vsync
//     audio driver: pulseaudio
//     screen: display 1920x1080 at 60 Hz, game 1280x720
class StartHeader {
public:
    // The first line; written as soon as the log has its file, before anything can fail.
    static void writeOpening(const std::string& profile);
    // The rest, once the window (null: headless) and the session's sound are up.
    static void writeDevices(const eng::Window* window, const eng::Scene& scene);
};

}  // namespace danmu
