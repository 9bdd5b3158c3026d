#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

#include <unistd.h>

#include "app/GameSession.h"
#include "app/ScriptFeed.h"
#include "app/SessionAutomation.h"
#include "bot/Replay.h"
#include "bot/RunDriver.h"
#include "engine/automation/Automation.h"
#include "engine/core/FixedStepper.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoScene.h"
#include "engine/input/PadMappings.h"
#include "engine/input/SdlInputPump.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/LineReader.h"
#include "engine/platform/Platform.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Window.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "engine/ui/SceneDrawer.h"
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

constexpr const char* kUsage =
    "usage: danmu [options]\n"
    "  --headless          no window and no sound; fixed steps as fast as the machine allows\n"
    "  --demo              the engine demo scene instead of the game\n"
    "  --script FILE       drive the game through the automation protocol ('-' for stdin); with a\n"
    "                      window its lines run between frames as they come, add --headless for none\n"
    "  --seconds S         run S seconds of game time, then quit\n"
    "  --platform NAME     desktop (default) or phone\n"
    "  --screen WxH        screen size in pixels (default 1280x720); with a window, its size, fitted to\n"
    "                      the screen, for this start over the size the settings chose (not stored);\n"
    "                      the game keeps a 16:9 view inside it\n"
    "  --max-fps N         draw at most N frames a second (default: the display's refresh; 0: no cap)\n"
    "  --renderer NAME     auto (default: the GPU, or our software frames where it is a CPU), gpu or software\n"
    "  --seed N            seed of the game's random draws\n"
    "  --data DIR          folder for the save and the log (default: the platform's data folder)\n"
    "  --assets DIR        folder of the shipped resources (default: found next to the program)\n"
    "  --screenshot FILE   write the last frame as a PNG when the run ends\n"
    "  --autoplay          the bot plays one run, then prints its report as a line of JSON\n"
    "  --mode NAME         the bot's run: stage (default) or endless\n"
    "  --stage N           the stage the profile has reached when the bot starts (default 0)\n"
    "  --time-limit S      game seconds after which the bot's run stops unfinished (default 7200)\n"
    "  --play-for S        game seconds the bot plays well; then it resigns and lets the run be lost\n"
    "  --record FILE       record the run's input and state hashes as a replay\n"
    "  --replay FILE       play a replay back, checking its state hashes (exit status 3 where it differs)\n"
    "  --replay-any-build  with --replay, play one recorded by another build too, to see where the two\n"
    "                      builds part (not a check: they may differ)\n"
    "  --version           the game's version\n"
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
        } else if (a == "--version") {
            std::printf("danmu %s\n", DANMU_VERSION);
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
            if (!v || std::sscanf(v->c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 8192 ||
                h > 8192)
                return fail("--screen needs WIDTHxHEIGHT, such as 1280x720");
            o.width = w;
            o.height = h;
            o.screenGiven = true;
        } else if (a == "--max-fps") {
            auto v = value();
            char* end = nullptr;
            double fps = v ? std::strtod(v->c_str(), &end) : -1;
            if (!v || end == v->c_str() || *end || !(fps >= 0 && fps <= 1000))
                return fail("--max-fps needs a number of frames a second from 0 (no cap) to 1000");
            o.maxFps = fps;
        } else if (a == "--renderer") {
            auto v = value();
            using Choice = eng::Window::RendererChoice;
            if (v && *v == "auto") o.renderer = Choice::Auto;
            else if (v && *v == "gpu") o.renderer = Choice::Gpu;
            else if (v && *v == "software") o.renderer = Choice::Software;
            else return fail("--renderer needs auto, gpu or software");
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
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--mode") {
            auto v = value();
            if (!v || (*v != "stage" && *v != "endless")) return fail("--mode needs stage or endless");
            o.endless = *v == "endless";
        } else if (a == "--stage") {
            auto v = value();
            char* end = nullptr;
            long n = v ? std::strtol(v->c_str(), &end, 10) : -1;
            if (!v || end == v->c_str() || *end || n < 0 || n > 1000) return fail("--stage needs a stage from 0");
            o.stage = static_cast<int>(n);
        } else if (a == "--time-limit" || a == "--play-for") {
            auto v = value();
            char* end = nullptr;
            double t = v ? std::strtod(v->c_str(), &end) : -1;
            if (!v || end == v->c_str() || *end || !(t > 0 && t <= 1e6))
                return fail(std::string(a) + " needs game seconds");
            (a == "--time-limit" ? o.timeLimit : o.playFor) = t;
        } else if (a == "--replay-any-build") {
            o.replayAnyBuild = true;
        } else if (a == "--record") {
            auto v = value();
            if (!v) return fail("--record needs a file");
            o.record = *v;
        } else if (a == "--replay") {
            auto v = value();
            if (!v) return fail("--replay needs a file");
            o.replay = *v;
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

// Start SDL's game-controller layer with its own mappings, SDL_GAMECONTROLLERCONFIG's and the
// player's file in the data folder.
void startPads(const std::filesystem::path& dataFolder) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        eng::Log::warn(std::string("pads: SDL's game controllers do not start: ") + SDL_GetError());
        return;
    }
    std::string error;
    const int added = eng::PadMappings::addUserFile(dataFolder, error);
    if (added < 0) eng::Log::warn("pads: " + error);
    else if (added > 0)
        eng::Log::info("pads: " + std::to_string(added) + " mapping(s) from " + eng::PadMappings::kFileName);
}

// Sleep for this many seconds (nothing for none).
void sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Whether a quit signal has ended the run; the log hears of it once.
bool signalled() {
    const int signal = eng::QuitSignals::raised();
    static bool told = false;
    if (signal && !told) {
        told = true;
        eng::Log::info(std::string(eng::QuitSignals::name(signal)) + ": quitting, the save written first");
    }
    return signal != 0;
}

// Play in the window until it is closed, a quit signal comes, the game quits or the run's
// seconds are up. The game advances in fixed steps of 1/60 s of real time, whatever is drawn:
// frames come at most at the display's refresh rate (or --max-fps), none while the window is
// minimised or hidden, drawn by the GPU or, where there is none, by our software renderer onto
// the window's surface.
void runWindow(eng::Window& window, eng::Scene& scene, eng::Platform& platform, const Options& o, bool& quit,
               const std::function<bool()>& gameQuit, RunDriver* driver, const std::function<void()>& flushSaves,
               const std::function<bool()>& betweenFrames = {}) {
    const bool software = window.presentation() == eng::Window::Presentation::Software;
    std::optional<eng::SdlRenderer> gpu;
    std::optional<eng::SoftwareRenderer> cpu;
    eng::Renderer* renderer = nullptr;
    if (software) {
        const eng::Vec2 view = window.screenSize();
        renderer = &cpu.emplace(static_cast<int>(view.x), static_cast<int>(view.y));
        // Only what changed is drawn and copied onto the window; DANMU_CHECK_REDRAW=1 compares
        // every such frame with a full redraw and logs any difference.
        cpu->setPartialRedraw(true);
        cpu->setCheckPartial(std::getenv("DANMU_CHECK_REDRAW") != nullptr);
    } else {
        renderer = &gpu.emplace(window.sdlRenderer());
    }
    eng::SceneDrawer drawer(*renderer);
    std::vector<SDL_Rect> changed;  // what the software frame changed, for the window
    eng::SdlInputPump pump(scene.input(), platform, &window);
    // The cap and vsync as the window has them now: the settings switch vsync, and a window
    // moved to another display (or a full-screen mode) may have another refresh rate.
    auto paceRate = [&] { return o.maxFps.value_or(window.refreshRate()); };
    auto paceVsync = [&] { return !software && window.vsync(); };
    eng::FramePacer pacer(paceRate(), paceVsync());
    auto tellPace = [&pacer] {
        eng::Log::info("window: frames at most " +
                       (pacer.framesPerSecond() > 0 ? std::to_string(std::lround(pacer.framesPerSecond())) + " a second"
                                                    : std::string("as fast as they come")) +
                       (pacer.vsync() ? " (vsync, paced by us where it does not wait)" : ""));
    };
    tellPace();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto secondsNow = [start] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    eng::FixedStepper stepper;
    stepper.advance(secondsNow());
    // The run's length in whole steps, counted as steps (summed seconds would drift a step).
    const int limit = o.seconds ? eng::Scene::stepsFor(*o.seconds) : 0;
    while (!quit && !gameQuit() && !(driver && driver->done())) {
        if (signalled()) break;
        pump.pump();
        while (auto e = pump.nextEvent()) {
            if (e->type == eng::AppEventType::Quit) quit = true;
            // A phone may end an app in the background without a word. The store's writer is at
            // work already; waiting for it here lets the game hear how its last writes went (and
            // try a failed one again) while it still runs.
            const bool leaving = e->type == eng::AppEventType::WillEnterBackground ||
                                 (e->type == eng::AppEventType::FocusLost && platform.isPhone());
            if (leaving) flushSaves();
        }
        if (quit) break;
        // A script's commands that arrived since the last frame (its steps run at once).
        if (betweenFrames && !betweenFrames()) break;
        if (quit || gameQuit()) break;
        // The window's size, whether a resize event said so or not (a mode change may not).
        const eng::ScreenMapping map = window.mapping();
        if (scene.screenSize() != map.viewSize()) {
            scene.setScreenSize(map.viewSize());
            pump.setMapping(map);
        }
        for (int due = stepper.advance(secondsNow()); due > 0 && !(driver && driver->done()); --due) {
            if (driver) driver->beforeStep();
            scene.step();
            if (driver) driver->afterStep();
        }
        if (limit > 0 && stepper.ran() >= limit) break;
        if (!window.showing()) {
            // Nothing would be seen: no frame, only the steps as they fall due.
            sleepFor(stepper.untilNextStep());
            continue;
        }
        const eng::Vec2 origin = map.viewOrigin(), view = map.viewSize();
        if (software) {
            cpu->resize(static_cast<int>(view.x), static_cast<int>(view.y));
            drawer.render(scene);
            changed.clear();
            for (const eng::PixelRect& r : cpu->changedRects()) changed.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
            window.showFrame(cpu->surface(), changed);
        } else {
            gpu->setView(eng::PixelRect{static_cast<int>(origin.x), static_cast<int>(origin.y),
                                        static_cast<int>(view.x), static_cast<int>(view.y)});
            drawer.render(scene);
        }
        if (pacer.retune(paceRate(), paceVsync())) tellPace();
        sleepFor(pacer.afterFrame(secondsNow()));
    }
}

}  // namespace

int GameApp::main(int argc, char** argv) {
    std::optional<Options> parsed = parse(argc, argv);
    if (!parsed) return 2;
    Options o = *parsed;
    // SIGTERM, SIGINT and SIGHUP end every kind of run as a quit does, from here on.
    eng::QuitSignals::install();

    std::string error;
    // A replay starts as its recording did: the same seed, profile, screen and start options.
    std::optional<Replay> replay;
    if (o.replay) {
        replay = Replay::load(*o.replay, error);
        if (!replay) {
            std::fprintf(stderr, "danmu: %s\n", error.c_str());
            return 2;
        }
        const bool otherBuild = replay->header.build != Replay::buildId();
        if (otherBuild && o.replayAnyBuild) {
            std::fprintf(stderr,
                         "danmu: %s was recorded by another build (%s; this is %s): played to see where the builds "
                         "part, which is not a check\n",
                         o.replay->string().c_str(), replay->header.build.c_str(), Replay::buildId().c_str());
        } else if (otherBuild) {
            std::fprintf(stderr,
                         "danmu: %s was recorded by another build (%s; this is %s): a replay plays only on the "
                         "build that recorded it\n",
                         o.replay->string().c_str(), replay->header.build.c_str(), Replay::buildId().c_str());
            return 2;
        }
        const Replay::Header& h = replay->header;
        o.seed = h.seed;
        o.platform = h.profile;
        o.width = h.width;
        o.height = h.height;
        o.screenGiven = true;
        o.endless = h.mode == "endless";
        o.stage = h.stage;
        o.playFor = h.playFor;
    }
    const bool botRun = o.autoplay || replay;
    // The bot plays from a fresh profile of its own unless told where: a run is the same on
    // every machine, and the player's own profile is never touched.
    std::optional<std::filesystem::path> ownFolder;
    if (botRun && !o.dataFolder) {
        ownFolder = std::filesystem::temp_directory_path() /
                    ("danmu-bot-" + std::to_string(static_cast<long long>(::getpid())) + "-" + std::to_string(o.seed));
        std::filesystem::remove_all(*ownFolder);
        o.dataFolder = *ownFolder;
    }
    struct RemoveFolder {
        std::optional<std::filesystem::path>& folder;
        ~RemoveFolder() {
            std::error_code ec;
            if (folder) std::filesystem::remove_all(*folder, ec);
        }
    } removeFolder{ownFolder};
    std::filesystem::path dataFolder =
        o.dataFolder ? *o.dataFolder : eng::SaveStore::platformFolder(GameSession::kGameName);
    if (!SessionAutomation::useLogFolder(dataFolder, error)) {
        std::fprintf(stderr, "danmu: %s\n", error.c_str());
        return 1;
    }

    // The window starts SDL's video itself (after asking what renderer the system has).
    Uint32 sdlParts = SDL_INIT_EVENTS | (o.headless ? 0u : SDL_INIT_AUDIO);
    if (SDL_Init(sdlParts) != 0) {
        std::fprintf(stderr, "danmu: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    struct SdlQuit {
        ~SdlQuit() { SDL_Quit(); }
    } sdlQuit;
    // Pads in a window (headless runs take theirs from the automation); the game plays on
    // without them when the system has none to give.
    if (!o.headless) startPads(dataFolder);

    eng::PlatformProfile platformProfile =
        o.platform == "phone" ? eng::PlatformProfile::Phone : eng::PlatformProfile::Desktop;
    std::unique_ptr<eng::Window> window;
    if (!o.headless) {
        eng::Window::Options windowOptions;
        if (o.screenGiven) windowOptions.size = {static_cast<float>(o.width), static_cast<float>(o.height)};
        windowOptions.renderer = o.renderer;
        window = eng::Window::open("弹幕突围", windowOptions, &error);
        if (!window) {
            std::fprintf(stderr, "danmu: cannot open a window: %s (try --headless)\n", error.c_str());
            return 1;
        }
    }

    GameSession::Config config;
    config.assets = o.assets ? *o.assets : GameSession::findAssets(argv[0]);
    eng::Log::info("danmu " DANMU_VERSION ": assets from " + config.assets.string());
    config.dataFolder = dataFolder;
    config.profile = platformProfile;
    config.screen =
        window ? window->screenSize() : eng::Vec2{static_cast<float>(o.width), static_cast<float>(o.height)};
    if (o.screenGiven)
        config.windowSize = eng::Vec2{static_cast<float>(o.width), static_cast<float>(o.height)};
    config.seed = o.seed;
    config.headless = o.headless;
    std::unique_ptr<GameSession> session;
    try {
        session = std::make_unique<GameSession>(config);
        if (window) session->platform().attachWindow(window.get());
        if (botRun) RunDriver::prepare(session->save(), session->clock(), o.stage, o.endless);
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
    // A quit signal ends a script's command that runs many steps, as the game's own quit does.
    hooks.gameQuit = [gameQuit = hooks.gameQuit] { return signalled() || (gameQuit && gameQuit()); };
    eng::Automation automation(scene, session->clock(), hooks);

    // A start-up that stopped has said why on stderr and on screen; headless runs end there.
    // The title is made again when a script moves the data folder: always ask the session.
    auto stopped = [&] { return session->title() && !session->title()->startError().empty(); };
    auto titleQuit = [&] { return session->title() && session->title()->quitRequested; };

    // A script's line run and answered on stdout; failed lines counted.
    int failures = 0;
    auto command = [&](const std::string& line) {
        std::string answer = automation.execute(line);
        if (answer.empty()) return;
        if (answer.find("\"ok\":false") != std::string::npos) ++failures;
        std::cout << answer << '\n' << std::flush;
    };

    if (o.script && window) {
        // With the window open the script's lines run between frames as they arrive, and the
        // game goes on in real time around them until the script ends or the window closes.
        std::unique_ptr<ScriptFeed> feed = ScriptFeed::open(*o.script, error);
        if (!feed) {
            std::fprintf(stderr, "danmu: %s\n", error.c_str());
            return 1;
        }
        auto commands = [&] {
            for (const std::string& line : feed->take()) {
                command(line);
                if (automation.quitRequested()) return false;
            }
            return !feed->finished();
        };
        runWindow(*window, scene, platform, o, quit, titleQuit, nullptr, [&session] { session->flushSaves(); },
                  commands);
        session->flushSaves();
        if (failures) std::fprintf(stderr, "danmu: %d command(s) of the script failed\n", failures);
        return failures || stopped() ? 1 : 0;
    }

    if (o.script) {
        // Line by line until the script ends, quits or a quit signal comes (which also ends a
        // wait for the next line).
        std::unique_ptr<eng::LineReader> in = eng::LineReader::open(*o.script, error);
        if (!in) {
            std::fprintf(stderr, "danmu: %s\n", error.c_str());
            return 1;
        }
        while (!automation.quitRequested() && !signalled()) {
            std::optional<std::string> line = in->next();
            if (!line) break;
            command(*line);
        }
        signalled();  // logs a signal that ended the wait for a line
        if (failures) std::fprintf(stderr, "danmu: %d command(s) of the script failed\n", failures);
        return failures || stopped() ? 1 : 0;
    }

    if (o.headless && !botRun) {
        const int steps = eng::Scene::stepsFor(o.seconds.value_or(10.0));
        for (int i = 1; i <= steps && !stopped() && !titleQuit() && !signalled(); ++i) {
            scene.step();
            if (o.demo && i % 60 == 0) std::printf("%s\n", eng::DemoScene::report(scene).c_str());
        }
        if (o.demo) std::printf("%s\n", eng::DemoScene::report(scene).c_str());
        if (o.screenshot &&
            !SessionAutomation::renderTo(scene, SessionAutomation::displayOf(platform, scene), *o.screenshot, error))
            std::fprintf(stderr, "danmu: %s\n", error.c_str());
        return stopped() ? 1 : 0;
    }

    std::unique_ptr<RunDriver> driver;
    if (botRun) {
        RunDriver::Options d;
        d.autoplay = o.autoplay || replay;
        d.endless = o.endless;
        d.stage = o.stage;
        if (o.timeLimit) d.timeLimit = *o.timeLimit;
        d.playFor = o.playFor;
        d.record = o.record;
        d.replay = std::move(replay);
        try {
            RunDriver::Game game{&scene, [&session]() -> const startControl* { return session->title(); },
                                 !platform.isDesktop(), hooks.hit};
            driver = std::make_unique<RunDriver>(std::move(game), std::move(d));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "danmu: %s\n", e.what());
            return 1;
        }
        if (o.headless) {
            while (!driver->done() && !stopped() && !titleQuit() && !signalled()) {
                driver->beforeStep();
                scene.step();
                driver->afterStep();
            }
        }
    }

    if (!o.headless)
        runWindow(*window, scene, platform, o, quit, titleQuit, driver.get(), [&session] { session->flushSaves(); });
    if (driver) {
        if (o.headless && o.screenshot &&
            !SessionAutomation::renderTo(scene, SessionAutomation::displayOf(platform, scene), *o.screenshot, error))
            std::fprintf(stderr, "danmu: %s\n", error.c_str());
        std::printf("%s\n", driver->report().dump().c_str());
        std::fflush(stdout);
        const bool diverged = !driver->divergence().empty();
        if (diverged) std::fprintf(stderr, "danmu: %s\n", driver->divergence().c_str());
        const uint64_t handlerFailures = scene.errors().count();
        if (handlerFailures)
            std::fprintf(stderr, "danmu: %llu handler(s) failed during the run\n",
                         static_cast<unsigned long long>(handlerFailures));
        driver.reset();
        return stopped() ? 1 : diverged ? 3 : handlerFailures ? 1 : 0;
    }
    if (o.screenshot &&
        !SessionAutomation::renderTo(scene, SessionAutomation::displayOf(platform, scene), *o.screenshot, error))
        std::fprintf(stderr, "danmu: %s\n", error.c_str());
    return 0;
}

}  // namespace danmu
