#include "app/StartHeader.h"

#include <SDL.h>

#include <cmath>

#include "bot/Replay.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"

namespace danmu {

namespace {

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The compiler that built the program.
std::string compiler() {
#if defined(__clang__)
    return "clang " __clang_version__;
#elif defined(__GNUC__)
    return "gcc " __VERSION__;
#else
    return "an unknown compiler";
#endif
}

}  // namespace

void StartHeader::writeOpening(const std::string& profile) {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    eng::Log::info("danmu " DANMU_VERSION " starts: build " + Replay::buildId() + " (" DANMU_BUILD_TYPE ", " +
                   compiler() + "), " + SDL_GetPlatform() + ", SDL " + std::to_string(sdl.major) + "." +
                   std::to_string(sdl.minor) + "." + std::to_string(sdl.patch) + ", " + profile + " profile");
}

void StartHeader::writeDevices(const eng::Window* window, const eng::Scene& scene) {
    eng::Log::info("renderer: " + (window ? window->rendererDescription() : std::string("none (headless)")));
    const eng::AudioBackend* audio = scene.service<eng::AudioBackend>();
    const char* driver = SDL_GetCurrentAudioDriver();
    if (audio && audio->hasDevice()) eng::Log::info(std::string("audio driver: ") + (driver ? driver : "unnamed"));
    else if (window)
        eng::Log::info(std::string("audio driver: none, silent (no device") +
                       (driver ? std::string(" on ") + driver : "") + ")");
    else eng::Log::info("audio driver: none, silent (headless)");
    const eng::Vec2 game = scene.screenSize();
    std::string screen = "game " + sizeText(static_cast<int>(game.x), static_cast<int>(game.y));
    SDL_DisplayMode mode;
    if (window && SDL_GetCurrentDisplayMode(0, &mode) == 0)
        screen = "display " + sizeText(mode.w, mode.h) +
                 (mode.refresh_rate > 0 ? " at " + std::to_string(mode.refresh_rate) + " Hz" : "") + ", " + screen;
    else if (!window) screen += " (headless)";
    eng::Log::info("screen: " + screen);
}

}  // namespace danmu
