#include "app/WindowLoop.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "bot/RunDriver.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScreenMapping.h"
#include "engine/platform/Window.h"

namespace danmu {

WindowLoop::WindowLoop(eng::Window& window, eng::Scene& scene, eng::Platform& platform,
                       const CommandLine::Options& options, bool& quit, Hooks hooks)
    : window_(window),
      scene_(scene),
      options_(options),
      quit_(quit),
      hooks_(std::move(hooks)),
      platform_(platform),
      software_(window.presentation() == eng::Window::Presentation::Software),
      pump_(scene.input(), platform, &window),
      pacer_(paceRate(), paceVsync()),
      limit_(options.seconds ? eng::Scene::stepsFor(*options.seconds) : -1) {
    eng::Renderer* renderer = nullptr;
    if (software_) {
        const eng::Vec2 view = window.screenSize();
        renderer = &cpu_.emplace(static_cast<int>(view.x), static_cast<int>(view.y));
        // Only what changed is drawn and copied onto the window; DANMU_CHECK_REDRAW=1 compares
        // every such frame with a full redraw and logs any difference.
        cpu_->setPartialRedraw(true);
        cpu_->setCheckPartial(std::getenv("DANMU_CHECK_REDRAW") != nullptr);
    } else {
        renderer = &gpu_.emplace(window.sdlRenderer());
    }
    drawer_.emplace(*renderer);
    tellPace();
    stepper_.advance(secondsNow());
}

double WindowLoop::paceRate() const { return options_.maxFps.value_or(window_.refreshRate()); }

bool WindowLoop::paceVsync() const { return !software_ && window_.vsync(); }

void WindowLoop::tellPace() const {
    eng::Log::info("window: frames at most " +
                   (pacer_.framesPerSecond() > 0 ? std::to_string(std::lround(pacer_.framesPerSecond())) + " a second"
                                                 : std::string("as fast as they come")) +
                   (pacer_.vsync() ? " (vsync, paced by us where it does not wait)" : ""));
}

double WindowLoop::secondsNow() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

bool WindowLoop::over() const {
    return quit_ || (hooks_.gameQuit && hooks_.gameQuit()) || (hooks_.driver && hooks_.driver->done()) || stepsUp();
}

bool WindowLoop::turn() {
    pause_ = 0;
    if (over()) return false;
    pump_.pump();
    while (auto e = pump_.nextEvent()) {
        if (e->type == eng::AppEventType::Quit) quit_ = true;
        // A phone may end an app in the background without a word. The store's writer is at
        // work already; waiting for it here lets the game hear how its last writes went (and
        // try a failed one again) while it still runs.
        const bool leaving = e->type == eng::AppEventType::WillEnterBackground ||
                             (e->type == eng::AppEventType::FocusLost && platform_.isPhone());
        if (leaving && hooks_.flushSaves) hooks_.flushSaves();
    }
    if (quit_) return false;
    // A script's commands that arrived since the last frame (its steps run at once).
    if (hooks_.betweenFrames && !hooks_.betweenFrames()) return false;
    if (quit_ || (hooks_.gameQuit && hooks_.gameQuit())) return false;
    // The window's size, whether a resize event said so or not (a mode change may not).
    const eng::ScreenMapping map = window_.mapping();
    if (scene_.screenSize() != map.viewSize()) {
        scene_.setScreenSize(map.viewSize());
        pump_.setMapping(map);
    }
    RunDriver* driver = hooks_.driver;
    for (int due = stepper_.advance(secondsNow()); due > 0 && !(driver && driver->done()) && !stepsUp(); --due) {
        if (driver) driver->beforeStep();
        scene_.step();
        if (driver) driver->afterStep();
        ++steps_;
    }
    if (stepsUp()) return false;
    if (!window_.showing()) {
        // Nothing would be seen: no frame, only the steps as they fall due.
        pause_ = stepper_.untilNextStep();
        return true;
    }
    draw(map.viewOrigin(), map.viewSize());
    if (pacer_.retune(paceRate(), paceVsync())) tellPace();
    pause_ = pacer_.afterFrame(secondsNow());
    return true;
}

void WindowLoop::drawNow() {
    const eng::ScreenMapping map = window_.mapping();
    draw(map.viewOrigin(), map.viewSize());
}

void WindowLoop::draw(const eng::Vec2& origin, const eng::Vec2& view) {
    if (software_) {
        cpu_->resize(static_cast<int>(view.x), static_cast<int>(view.y));
        drawer_->render(scene_);
        changed_.clear();
        for (const eng::PixelRect& r : cpu_->changedRects()) changed_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
        window_.showFrame(cpu_->surface(), changed_);
    } else {
        gpu_->setView(eng::PixelRect{static_cast<int>(origin.x), static_cast<int>(origin.y), static_cast<int>(view.x),
                                     static_cast<int>(view.y)});
        drawer_->render(scene_);
    }
}

}  // namespace danmu
