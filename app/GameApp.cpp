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
#include <functional>
#include <thread>

#include <unistd.h>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/ScriptFeed.h"
#include "app/SessionAutomation.h"
#include "app/StartFailure.h"
#include "app/StartHeader.h"
#include "app/WindowLoop.h"
#include "bot/Replay.h"
#include "bot/ReplayReader.h"
#include "bot/RunDriver.h"
#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/demo/DemoScene.h"
#include "engine/input/PadMappings.h"
#include "engine/platform/LineReader.h"
#include "engine/platform/Platform.h"
#include "engine/platform/QuitSignals.h"
#include "engine/platform/Window.h"
#include "engine/store/SaveFolderMove.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "title/startControl.h"

namespace danmu {

namespace {

using Options = CommandLine::Options;

// Start SDL's game-controller layer with its own mappings, SDL_GAMECONTROLLERCONFIG's and the
// player's file in the data folder.
void startPads(const std::filesystem::path& dataFolder) {
    // A failure here is only a warning: the function returns and the game starts without pads.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        eng::Log::warn(std::string("pads: SDL's game controllers do not start: ") + SDL_GetError());
        return;
    }
    std::string error;
    // A negative count means the player's file could not be used and the error text says why. Zero
    // is the quiet case and logs nothing.
    const int added = eng::PadMappings::addUserFile(dataFolder, error);
    if (added < 0) eng::Log::warn("pads: " + error);
    else if (added > 0)
        eng::Log::info("pads: " + std::to_string(added) + " mapping(s) from " + eng::PadMappings::kFileName);
}

// Sleep for this many seconds (nothing for none).
void sleepFor(double seconds) {
    // Negative waits return at once too, so callers may pass the result of a time calculation
    // unchecked.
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

// Play in the window until it is closed, a quit signal comes, the game quits or the run's seconds
// are up, sleeping between the loop's turns as long as it asks.
void runWindow(eng::Window& window, eng::Scene& scene, eng::Platform& platform, const Options& o, bool& quit,
               const std::function<bool()>& gameQuit, RunDriver* driver, const std::function<void()>& flushSaves,
               const std::function<bool()>& betweenFrames = {}) {
    const std::function<bool()> quitOrSignalled = [&gameQuit] { return signalled() || (gameQuit && gameQuit()); };
    WindowLoop loop(window, scene, platform, o, quit,
                    WindowLoop::Hooks{quitOrSignalled, driver, flushSaves, betweenFrames});
    while (loop.turn()) sleepFor(loop.pause());
    eng::Log::info("window: the game ran " + std::to_string(loop.steps()) + " steps");
}

}  // namespace

int GameApp::main(int argc, char** argv) {
    const CommandLine::Parsed parsed = CommandLine::parse(argc, argv);
    switch (parsed.ask) {
        case CommandLine::Ask::Help: std::fputs(CommandLine::usage(), stdout); return 0;
        case CommandLine::Ask::Version: std::printf("danmu %s\n", DANMU_VERSION); return 0;
        case CommandLine::Ask::Wrong:
            std::fprintf(stderr, "danmu: %s (danmu --help lists the options)\n", parsed.error.c_str());
            return 2;
        case CommandLine::Ask::Run: break;
    }
    Options o = parsed.options;
    // A start that fails says why in a message box too where a window was wanted: a start from
    // a desktop menu has no terminal to read stderr on.
    const bool windowWanted = !o.headless && !o.script;
    // SIGTERM, SIGINT and SIGHUP end every kind of run as a quit does, from here on.
    eng::QuitSignals::install();

    std::string error;
    // A replay starts as its recording did: the same seed, profile, screen and start options.
    // The whole file is read through first: a damaged replay is refused before anything starts.
    std::optional<Replay::Header> replay;
    if (o.replay) {
        replay = ReplayReader::check(*o.replay, error);
        if (!replay) {
            std::fprintf(stderr, "danmu: %s\n", error.c_str());
            return 2;
        }
        const bool otherBuild = replay->build != Replay::buildId();
        if (otherBuild && o.replayAnyBuild) {
            std::fprintf(stderr,
                         "danmu: %s was recorded by another build (%s; this is %s): played to see where the builds "
                         "part, which is not a check\n",
                         o.replay->string().c_str(), replay->build.c_str(), Replay::buildId().c_str());
        } else if (otherBuild) {
            std::fprintf(stderr,
                         "danmu: %s was recorded by another build (%s; this is %s): a replay plays only on the "
                         "build that recorded it\n",
                         o.replay->string().c_str(), replay->build.c_str(), Replay::buildId().c_str());
            return 2;
        }
        const Replay::Header& h = *replay;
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
    // The platform's folder takes up what an older build kept one folder deeper.
    std::vector<std::string> folderMoved;
    std::filesystem::path dataFolder;
    try {
        dataFolder =
            o.dataFolder ? *o.dataFolder : eng::SaveFolderMove::intoPlatformFolder(GameSession::kGameName, folderMoved);
    } catch (const std::exception& e) {
        return StartFailure::report(e.what(), windowWanted);
    }
    if (!SessionAutomation::useLogFolder(dataFolder, error)) return StartFailure::report(error, windowWanted);
    StartHeader::writeOpening(o.platform);
    for (const std::string& line : folderMoved) eng::Log::info(line);

    // The window starts SDL's video itself (after asking what renderer the system has).
    Uint32 sdlParts = SDL_INIT_EVENTS | (o.headless ? 0u : SDL_INIT_AUDIO);
    if (SDL_Init(sdlParts) != 0)
        return StartFailure::report(std::string("cannot start SDL: ") + SDL_GetError(), windowWanted);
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
        windowOptions.appId = DANMU_APP_ID;
        window = eng::Window::open("弹幕突围", windowOptions, &error);
        if (!window) return StartFailure::report("cannot open a window: " + error + " (try --headless)", windowWanted);
    }

    GameSession::Config config;
    config.assets = o.assets ? *o.assets : GameSession::findAssets(argv[0]);
    eng::Log::info("danmu " DANMU_VERSION ": assets from " + config.assets.string());
    config.dataFolder = dataFolder;
    config.profile = platformProfile;
    config.screen =
        window ? window->screenSize() : eng::Vec2{static_cast<float>(o.width), static_cast<float>(o.height)};
    if (o.screenGiven) config.windowSize = eng::Vec2{static_cast<float>(o.width), static_cast<float>(o.height)};
    config.seed = o.seed;
    config.headless = o.headless;
    std::unique_ptr<GameSession> session;
    try {
        session = std::make_unique<GameSession>(config);
        if (window) {
            session->platform().attachWindow(window.get());
            window->setIcon((config.assets / "image" / "icon.png").string());
        }
        if (botRun) RunDriver::prepare(session->save(), session->clock(), o.stage, o.endless);
        if (o.demo) session->buildDemo();
        else session->buildTitle();
    } catch (const std::exception& e) {
        return StartFailure::report(e.what(), windowWanted, window ? window->sdlWindow() : nullptr);
    }
    eng::Scene& scene = session->scene();
    eng::Platform& platform = session->platform();
    StartHeader::writeDevices(window.get(), scene);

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
        runWindow(
            *window, scene, platform, o, quit, titleQuit, nullptr, [&session] { session->flushSaves(); }, commands);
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
        d.replay = o.replay;
        try {
            RunDriver::Game game{&scene, [&session]() -> const startControl* { return session->title(); },
                                 !platform.isDesktop(), hooks.hit};
            driver = std::make_unique<RunDriver>(std::move(game), std::move(d));
        } catch (const std::exception& e) {
            return StartFailure::report(e.what(), windowWanted, window ? window->sdlWindow() : nullptr);
        }
        if (o.headless) {
            while (!driver->done() && !stopped() && !titleQuit() && !signalled()) {
                driver->beforeStep();
                scene.step();
                driver->afterStep();
            }
        }
    }

    // A start the title stops shows why on its fatal screen. In a window the reason also comes
    // in a message box over it (the screen's text needs the game's font), and the game ends
    // once the player has closed the box; where none can show, the screen stays until the
    // window is closed.
    bool boxTried = false;
    auto quitOrStopped = [&] {
        if (titleQuit()) return true;
        if (!stopped() || boxTried) return false;
        boxTried = true;
        return StartFailure::showBox(session->title()->startError(), window->sdlWindow());
    };
    if (!o.headless)
        runWindow(*window, scene, platform, o, quit, quitOrStopped, driver.get(),
                  [&session] { session->flushSaves(); });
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
    return stopped() ? StartFailure::kStatus : 0;
}

}  // namespace danmu
