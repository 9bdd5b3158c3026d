#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "app/GameSession.h"
#include "app/SessionAutomation.h"
#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoScene.h"
#include "engine/input/SdlInputPump.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "engine/ui/SceneDrawer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "title/startControl.h"

namespace danmu {

namespace {

struct Options {
    bool headless = false;
    bool demo = false;
    std::optional<std::string> script;
    std::optional<double> seconds;
    std::string platform = "desktop";
    int width = 1280, height = 720;
    uint64_t seed = 0x5eed;
    std::optional<std::filesystem::path> dataFolder;
    std::optional<std::filesystem::path> assets;
    std::optional<std::filesystem::path> screenshot;
};

constexpr const char* kUsage =
    "usage: danmu [options]\n"
    "  --headless          no window and no sound; fixed steps as fast as the machine allows\n"
    "  --demo              the engine demo scene instead of the game\n"
    "  --script FILE       drive the game through the automation protocol ('-' for stdin)\n"
    "  --seconds S         run S seconds of game time, then quit\n"
    "  --platform NAME     desktop (default) or phone\n"
    "  --screen WxH        screen size in pixels (default 1280x720)\n"
    "  --seed N            seed of the game's random draws\n"
    "  --data DIR          folder for the save and the log (default: the platform's data folder)\n"
    "  --assets DIR        folder of the shipped resources (default: found next to the program)\n"
    "  --screenshot FILE   write the last frame as a PNG when the run ends\n"
    "  --help              this text\n";

// Parse the command line; nothing (and a message on stderr) when it is wrong.
std::optional<Options> parse(int argc, char** argv) {
    Options o;
    auto fail = [](const std::string& message) -> std::optional<Options> {
        std::fprintf(stderr, "danmu: %s\n%s", message.c_str(), kUsage);
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--script") {
            auto v = value();
            if (!v) return fail("--script needs a file");
            o.script = *v;
        } else if (a == "--seconds") {
            auto v = value();
            char* end = nullptr;
            double s = v ? std::strtod(v->c_str(), &end) : -1;
            if (!v || end == v->c_str() || *end || s < 0 || s > 1e6) return fail("--seconds needs a number of seconds");
            o.seconds = s;
        } else if (a == "--platform") {
            auto v = value();
            if (!v || (*v != "desktop" && *v != "phone")) return fail("--platform needs desktop or phone");
            o.platform = *v;
        } else if (a == "--screen") {
            auto v = value();
            int w = 0, h = 0;
            char x = 0;
            if (!v || std::sscanf(v->c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 ||
                w > 8192 || h > 8192)
                return fail("--screen needs WIDTHxHEIGHT, such as 1280x720");
            o.width = w;
            o.height = h;
        } else if (a == "--seed") {
            auto v = value();
            char* end = nullptr;
            unsigned long long s = v ? std::strtoull(v->c_str(), &end, 10) : 0;
            if (!v || end == v->c_str() || *end) return fail("--seed needs a whole number");
            o.seed = s;
        } else if (a == "--assets") {
            auto v = value();
            if (!v) return fail("--assets needs a folder");
            o.assets = *v;
        } else if (a == "--screenshot") {
            auto v = value();
            if (!v) return fail("--screenshot needs a file");
            o.screenshot = *v;
        } else if (a == "--data") {
            auto v = value();
            if (!v) return fail("--data needs a folder");
            o.dataFolder = *v;
        } else {
            return fail("unknown option '" + std::string(a) + "'");
        }
    }
    return o;
}

}  // namespace

int GameApp::main(int argc, char** argv) {
    std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) return 2;
    Options o = *parsed;
    if (o.script) o.headless = true;  // scripts drive the game headless, at full speed

    std::string error;
    std::filesystem::path dataFolder =
        o.dataFolder ? *o.dataFolder : eng::SaveStore::platformFolder(GameSession::kGameName);
    if (!SessionAutomation::useLogFolder(dataFolder, error)) {
        std::fprintf(stderr, "danmu: %s\n", error.c_str());
        return 1;
    }

    Uint32 sdlParts = SDL_INIT_EVENTS | (o.headless ? 0u : SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    if (SDL_Init(sdlParts) != 0) {
        std::fprintf(stderr, "danmu: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdlQuit;

    eng::PlatformProfile platformProfile =
        o.platform == "phone" ? eng::PlatformProfile::Phone : eng::PlatformProfile::Desktop;
    std::unique_ptr<eng::Window> window;
    if (!o.headless) {
        window = eng::Window::open("弹幕突围", false, &error);
        if (!window) {
            std::fprintf(stderr, "danmu: cannot open a window: %s (try --headless)\n", error.c_str());
            return 1;
        }
    }

    GameSession::Config config;
    config.assets = o.assets ? *o.assets : GameSession::findAssets(argv[0]);
    config.dataFolder = dataFolder;
    config.profile = platformProfile;
    config.screen = window ? window->screenSize() : eng::Vec2{static_cast<float>(o.width), static_cast<float>(o.height)};
    config.seed = o.seed;
    config.headless = o.headless;
    std::unique_ptr<GameSession> session;
    try {
        session = std::make_unique<GameSession>(config);
        if (window) session->platform().attachWindow(window.get());
        if (o.demo) session->buildDemo();
        else session->buildTitle();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "danmu: %s\n", e.what());
        return 1;
    }
    eng::Scene& scene = session->scene();
    eng::Platform& platform = session->platform();

    bool quit = false;
    eng::Automation::Hooks hooks = SessionAutomation::hooks(*session);
    hooks.quit = [&quit] { quit = true; };
    eng::Automation automation(scene, session->clock(), hooks);

    // A start-up that stopped has said why on stderr and on screen; headless runs end there.
    // The title is made again when a script moves the data folder: always ask the session.
    auto stopped = [&] { return session->title() && !session->title()->startError().empty(); };
    auto titleQuit = [&] { return session->title() && session->title()->quitRequested; };

    if (o.script) {
        int failures = 0;
        if (*o.script == "-") {
            failures = automation.runStream(std::cin, std::cout);
        } else {
            std::ifstream in(*o.script);
            if (!in) {
                std::fprintf(stderr, "danmu: cannot read the script %s\n", o.script->c_str());
                return 1;
            }
            failures = automation.runStream(in, std::cout);
        }
        if (failures) std::fprintf(stderr, "danmu: %d command(s) of the script failed\n", failures);
        return failures || stopped() ? 1 : 0;
    }

    if (o.headless) {
        const int steps = eng::Scene::stepsFor(o.seconds.value_or(10.0));
        for (int i = 1; i <= steps && !stopped() && !titleQuit(); ++i) {
            scene.step();
            if (o.demo && i % 60 == 0) std::printf("%s\n", eng::DemoScene::report(scene).c_str());
        }
        if (o.demo) std::printf("%s\n", eng::DemoScene::report(scene).c_str());
        if (o.screenshot && !SessionAutomation::renderTo(scene, *o.screenshot, error)) std::fprintf(stderr, "danmu: %s\n", error.c_str());
        return stopped() ? 1 : 0;
    }

    // The window: fixed steps of 1/60 s of real time, drawn once per display frame.
    eng::SdlRenderer renderer(window->sdlRenderer());
    eng::SceneDrawer drawer(renderer);
    eng::SdlInputPump pump(scene.input(), platform, window.get());
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double pending = 0.0, limit = o.seconds.value_or(0.0), ran = 0.0;
    while (!quit && !titleQuit()) {
        pump.pump();
        while (auto e = pump.nextEvent())
            if (e->type == eng::AppEventType::Quit) quit = true;
        // The window's size, whether a resize event said so or not (a mode change may not).
        if (scene.screenSize() != window->screenSize()) {
            scene.setScreenSize(window->screenSize());
            pump.setMapping(window->mapping());
        }
        auto now = Clock::now();
        pending += std::chrono::duration<double>(now - last).count();
        last = now;
        if (pending > 0.25) pending = 0.25;  // after a stall, don't race to catch up
        while (pending >= eng::Clock::kStep) {
            scene.step();
            pending -= eng::Clock::kStep;
            ran += eng::Clock::kStep;
        }
        eng::ScreenMapping map = window->mapping();
        SDL_Rect view{static_cast<int>(map.viewOrigin().x), static_cast<int>(map.viewOrigin().y),
                      static_cast<int>(map.viewSize().x), static_cast<int>(map.viewSize().y)};
        SDL_RenderSetViewport(window->sdlRenderer(), &view);
        drawer.render(scene);
        if (!window->vsync()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (limit > 0 && ran >= limit) break;
    }
    if (o.screenshot && !SessionAutomation::renderTo(scene, *o.screenshot, error)) std::fprintf(stderr, "danmu: %s\n", error.c_str());
    return 0;
}

}  // namespace danmu
