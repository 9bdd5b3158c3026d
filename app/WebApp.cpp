#include "app/WebApp.h"

#include <emscripten.h>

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
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Window.h"
#include "title/startControl.h"

namespace danmu {

namespace {

// Where the page's files put the assets, and where the page keeps the save and the log.
constexpr const char* kAssets = "/assets";
constexpr const char* kDataFolder = "/save";

// Everything the game needs while the page is open: main() has returned by then, so none of
// it may live on its stack.
struct PageGame {
    CommandLine::Options options;
    bool quit = false;
    std::unique_ptr<eng::Window> window;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WindowLoop> loop;
};

// The page's Module.danmuEnded: the steps the game played before its loop ended.
EM_JS(void, tellPageEnded, (int steps), { Module.danmuEnded = steps; });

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

int WebApp::main(int argc, char** argv) {
    const CommandLine::Parsed parsed = CommandLine::parse(argc, argv);
    if (parsed.ask != CommandLine::Ask::Run) {
        std::fprintf(stderr, "danmu: %s\n", parsed.ask == CommandLine::Ask::Wrong ? parsed.error.c_str()
                                                                              : "the page takes no --help or --version");
        return 2;
    }
    static PageGame game;
    game.options = parsed.options;
    CommandLine::Options& o = game.options;
    // The page draws our own software frames unless told otherwise: they are the same pixels as
    // the desktop's headless frames.
    if (o.renderer == eng::Window::RendererChoice::Auto) o.renderer = eng::Window::RendererChoice::Software;

    std::string error;
    const std::filesystem::path dataFolder = o.dataFolder.value_or(kDataFolder);
    std::error_code made;
    std::filesystem::create_directories(dataFolder, made);
    if (made) return StartFailure::report("cannot make " + dataFolder.string() + ": " + made.message(), true);
    if (!SessionAutomation::useLogFolder(dataFolder, error)) return StartFailure::report(error, true);
    StartHeader::writeOpening(o.platform);
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0)
        return StartFailure::report(std::string("cannot start SDL: ") + SDL_GetError(), true);

    eng::Window::Options windowOptions;
    if (o.screenGiven) windowOptions.size = {static_cast<float>(o.width), static_cast<float>(o.height)};
    windowOptions.renderer = o.renderer;
    game.window = eng::Window::open("弹幕突围", windowOptions, &error);
    if (!game.window) return StartFailure::report("cannot open the page's canvas: " + error, true);

    GameSession::Config config;
    config.assets = o.assets.value_or(kAssets);
    config.dataFolder = dataFolder;
    config.profile = o.platform == "phone" ? eng::PlatformProfile::Phone : eng::PlatformProfile::Desktop;
    config.screen = game.window->screenSize();
    if (o.screenGiven) config.windowSize = eng::Vec2{static_cast<float>(o.width), static_cast<float>(o.height)};
    config.seed = o.seed;
    config.headless = false;
    try {
        game.session = std::make_unique<GameSession>(config);
        game.session->platform().attachWindow(game.window.get());
        game.session->buildTitle();
    } catch (const std::exception& e) {
        return StartFailure::report(e.what(), true, game.window->sdlWindow());
    }
    StartHeader::writeDevices(game.window.get(), game.session->scene());

    GameSession& session = *game.session;
    WindowLoop::Hooks hooks;
    hooks.gameQuit = [&session] {
        const startControl* title = session.title();
        return title && (title->quitRequested || !title->startError().empty());
    };
    hooks.flushSaves = [&session] { session.flushSaves(); };
    game.loop = std::make_unique<WindowLoop>(*game.window, session.scene(), session.platform(), o, game.quit,
                                             std::move(hooks));
    // The browser's animation frames turn the loop; the fixed steps follow real time in it.
    emscripten_set_main_loop_arg(turn, &game, 0, 0);
    return 0;
}

}  // namespace danmu

int main(int argc, char** argv) { return danmu::WebApp::main(argc, argv); }
