#include "engine/platform/Window.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Whether the display offers exactly this mode.
bool hasMode(int display, int width, int height) {
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<Window> Window::open(const std::string& title, bool fullScreen, std::string* why) {
    auto fail = [why](const char* what) {
        if (why) *why = std::string(what) + ": " + SDL_GetError();
        return nullptr;
    };
    // Sizes in points and drawables in pixels on every desktop system.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    // Touches come as finger events and mice as mouse events, never one dressed as the other.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");

    std::unique_ptr<Window> w(new Window());
    w->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowedWidth,
                                  kWindowedHeight, SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    // On failure the destructor closes what was made and quits the video subsystem again.
    if (!w->window_) return fail("creating the window");
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!w->renderer_) w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_) return fail("creating a renderer");
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->renderer_, &info) == 0) {
        w->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        w->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        Log::info(std::string("window: renderer \"") + info.name + "\"" + (w->accelerated_ ? ", accelerated" : "") +
                  (w->vsync_ ? ", vsync" : ""));
    }
    // The game has no text fields: keys are keys, and no input method pops up over the game.
    SDL_StopTextInput();
    if (fullScreen) w->setFullScreen(true);
    SDL_ShowWindow(w->window_);
    return w;
}

Window::~Window() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_SetWindowGrab(window_, SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setFullScreen(bool fullScreen) {
    if (!fullScreen) {
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, kWindowedWidth, kWindowedHeight);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        fullScreen_ = false;
        desktopSized_ = false;
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode desktop{};
    const bool desktopKnown = SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0;
    const bool desktopIsFull = desktopKnown && desktop.w == kFullWidth && desktop.h == kFullHeight;
    // A desktop already at 1920×1080 needs no mode change; another display changes mode if it
    // has 1920×1080, and otherwise goes full screen at its own size.
    if (!desktopIsFull && display >= 0 && hasMode(display, kFullWidth, kFullHeight)) {
        SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, kFullWidth, kFullHeight, 0, nullptr};
        SDL_DisplayMode mode;
        if (SDL_GetClosestDisplayMode(display, &want, &mode) && SDL_SetWindowDisplayMode(window_, &mode) == 0 &&
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0) {
            fullScreen_ = true;
            desktopSized_ = false;
            return;
        }
    }
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::warn(std::string("window: cannot go full screen: ") + SDL_GetError());
        return;
    }
    fullScreen_ = true;
    desktopSized_ = !desktopIsFull;
    // The new size arrives with the window's size event (at once on some systems, later on X11).
    if (desktopSized_ && desktopKnown)
        Log::info("window: no 1920x1080 mode, full screen at the desktop's " + std::to_string(desktop.w) + "x" +
                  std::to_string(desktop.h));
}

void Window::setPointerCaptured(bool captured) {
    captured_ = captured;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_SetWindowGrab(window_, captured ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(captured ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace eng
