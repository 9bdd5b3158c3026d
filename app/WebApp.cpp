#include "app/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/SessionAutomation.h"
#include "app/StartFailure.h"
#include "app/StartHeader.h"
#include "app/WindowLoop.h"
#include "bot/RunDriver.h"
#include "engine/automation/Automation.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// Where the page's files put the assets, and where the page keeps the save and the log. The
// bot plays from a fresh profile in memory, never the player's.
constexpr const char* kAssets = "/assets";
constexpr const char* kDataFolder = "/save";
constexpr const char* kBotFolder = "/bot";
// The bot's steps an animation frame: the page stays responsive while the run goes as fast as
// the machine allows.
constexpr int kBotStepsPerFrame = 2000;

// Everything the game needs while the page is open: main() has returned by then, so none of
// it may live on its stack.
struct PageGame {
    CommandLine::Options options;
    bool quit = false;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WindowLoop> loop;
    std::unique_ptr<RunDriver> driver;
    // The control protocol, for the page's script (Module.danmuCommand in pre.js).
    std::unique_ptr<eng::Automation> automation;
    std::string answer;
};

// The game danmu_command speaks to, once started: a function the page's script calls has no
// user data to carry it.
PageGame* running = nullptr;

// clang-format off (JavaScript inside)
// The page's inner size in CSS pixels.
EM_JS(int, pageWidth, (), { return window.innerWidth; });
EM_JS(int, pageHeight, (), { return window.innerHeight; });
// clang-format on

// The canvas takes the whole page, whatever its size and orientation: the game letterboxes its
// 16:9 picture inside, as in a desktop window of that size.
EM_BOOL followPage(int, const EmscriptenUiEvent*, void* arg) {
    auto& game = *static_cast<PageGame*>(arg);
    if (game.window) SDL_SetWindowSize(game.window->sdlWindow(), pageWidth(), pageHeight());
    return EM_FALSE;
}

// clang-format off (JavaScript inside)
// The page's Module.danmuEnded: the steps the game played before its loop ended.
EM_JS(void, tellPageEnded, (int steps), { Module.danmuEnded = steps; });
// clang-format on

// clang-format off (JavaScript inside)
// The page's Module.danmuReport: the bot's report, a line of JSON, once its run is over.
EM_JS(void, tellPageReport, (const char* json), { Module.danmuReport = UTF8ToString(json); });
// clang-format on

// The title stopped the start, or the game quit.
bool titleEnded(const GameSession& session) {
    const startControl* title = session.title();
    return title && (title->quitRequested || !title->startError().empty());
}

// One animation frame of the bot's run (?autoplay): as many steps as kBotStepsPerFrame, nothing
// drawn; at its end the report goes to the console and Module.danmuReport.
void botTurn(void* arg) {
    auto& game = *static_cast<PageGame*>(arg);
    eng::Scene& scene = game.session->scene();
    for (int i = 0; i < kBotStepsPerFrame && !game.driver->done() && !titleEnded(*game.session); ++i) {
        game.driver->beforeStep();
        scene.step();
        game.driver->afterStep();
    }
    if (!game.driver->done() && !titleEnded(*game.session)) return;
    emscripten_cancel_main_loop();
    const std::string report = game.driver->report().dump();
    std::printf("%s\n", report.c_str());
    std::fflush(stdout);
    // Ended, the driver finishes its recording.
    game.driver.reset();
    tellPageReport(report.c_str());
}

// One animation frame of the page: a turn of the game's loop. At its end the loop stops, what
// the store still holds is written, the page keeps the last state drawn (a run of given seconds
// shows where it stopped) and Module.danmuEnded holds the steps played, for tests to wait on.
void turn(void* arg) {
    auto& game = *static_cast<PageGame*>(arg);
    if (game.loop->turn()) return;
    emscripten_cancel_main_loop();
    game.session->flushSaves();
    if (game.options.seconds) game.loop->drawNow();
    eng::Log::info("window: the game ran " + std::to_string(game.loop->steps()) + " steps");
    tellPageEnded(game.loop->steps());
}

}  // namespace

// One line of the control protocol (docs/automation.md) from the page's script; its answer, a
// line of JSON, stays valid until the next call. Before the game has started: an error.
extern "C" EMSCRIPTEN_KEEPALIVE const char* danmu_command(const char* line) {
    if (!running || !running->automation) return R"({"ok":false,"error":"the game has not started"})";
    running->answer = running->automation->execute(line);
    return running->answer.c_str();
}

int WebApp::main(int argc, char** argv) {
    const CommandLine::Parsed parsed = CommandLine::parse(argc, argv);
    if (parsed.ask != CommandLine::Ask::Run) {
        std::fprintf(
            stderr, "danmu: %s\n",
            parsed.ask == CommandLine::Ask::Wrong ? parsed.error.c_str() : "the page takes no --help or --version");
        return 2;
    }
    static PageGame game;
    game.options = parsed.options;
    CommandLine::Options& o = game.options;
    // The page draws our own software frames unless told otherwise: they are the same pixels as
    // the desktop's headless frames.
    if (o.renderer == eng::Window::RendererChoice::Auto) o.renderer = eng::Window::RendererChoice::Software;

    // The bot plays headless, as fast as the page can step it.
    if (o.autoplay) o.headless = true;

    std::string error;
    const std::filesystem::path dataFolder = o.dataFolder.value_or(o.autoplay ? kBotFolder : kDataFolder);
    std::error_code made;
    std::filesystem::create_directories(dataFolder, made);
    if (made) return StartFailure::report("cannot make " + dataFolder.string() + ": " + made.message(), true);
    if (!SessionAutomation::useLogFolder(dataFolder, error)) return StartFailure::report(error, true);
    StartHeader::writeOpening(o.platform);
    if (SDL_Init(SDL_INIT_EVENTS | (o.headless ? 0u : SDL_INIT_AUDIO)) != 0)
        return StartFailure::report(std::string("cannot start SDL: ") + SDL_GetError(), true);

    if (!o.headless) {
        eng::Window::Options windowOptions;
        if (o.screenGiven) windowOptions.size = {static_cast<float>(o.width), static_cast<float>(o.height)};
        windowOptions.renderer = o.renderer;
        game.window = eng::Window::open("弹幕突围", windowOptions, &error);
        if (!game.window) return StartFailure::report("cannot open the page's canvas: " + error, true);
    }

    GameSession::Config config;
    config.assets = o.assets.value_or(kAssets);
    config.dataFolder = dataFolder;
    config.profile = o.platform == "phone" ? eng::PlatformProfile::Phone : eng::PlatformProfile::Desktop;
    const eng::Vec2 asked{static_cast<float>(o.width), static_cast<float>(o.height)};
    config.screen = game.window ? game.window->screenSize() : asked;
    if (o.screenGiven) config.windowSize = asked;
    config.seed = o.seed;
    config.headless = o.headless;
    try {
        game.session = std::make_unique<GameSession>(config);
        if (game.window) game.session->platform().attachWindow(game.window.get());
        if (o.autoplay) RunDriver::prepare(game.session->save(), game.session->clock(), o.stage, o.endless);
        game.session->buildTitle();
    } catch (const std::exception& e) {
        return StartFailure::report(e.what(), true, game.window ? game.window->sdlWindow() : nullptr);
    }
    StartHeader::writeDevices(game.window.get(), game.session->scene());

    if (game.window && !o.screenGiven) {
        followPage(0, nullptr, &game);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, &game, EM_FALSE, followPage);
    }

    GameSession& session = *game.session;
    eng::Automation::Hooks automationHooks = SessionAutomation::hooks(session);
    automationHooks.quit = [] { game.quit = true; };
    game.automation = std::make_unique<eng::Automation>(session.scene(), session.clock(), automationHooks);
    running = &game;
    if (o.autoplay) {
        RunDriver::Options d;
        d.endless = o.endless;
        d.stage = o.stage;
        if (o.timeLimit) d.timeLimit = *o.timeLimit;
        d.playFor = o.playFor;
        // ?record keeps the run's replay in the page's memory, /record.rpl, for a test to take.
        d.record = o.record;
        try {
            RunDriver::Game bot{&session.scene(), [&session]() -> const startControl* { return session.title(); },
                                !session.platform().isDesktop(), automationHooks.hit};
            game.driver = std::make_unique<RunDriver>(std::move(bot), std::move(d));
        } catch (const std::exception& e) {
            return StartFailure::report(e.what(), true);
        }
        emscripten_set_main_loop_arg(botTurn, &game, 0, 0);
        return 0;
    }
    WindowLoop::Hooks hooks;
    hooks.gameQuit = [&session] { return titleEnded(session); };
    hooks.flushSaves = [&session] { session.flushSaves(); };
    game.loop =
        std::make_unique<WindowLoop>(*game.window, session.scene(), session.platform(), o, game.quit, std::move(hooks));
    // The browser's animation frames turn the loop; the fixed steps follow real time in it.
    emscripten_set_main_loop_arg(turn, &game, 0, 0);
    return 0;
}

}  // namespace danmu

int main(int argc, char** argv) { return danmu::WebApp::main(argc, argv); }
