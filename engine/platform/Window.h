#pragma once
#include <memory>
#include <string>

#include "engine/core/Vec2.h"
#include "engine/platform/ScreenMapping.h"

struct SDL_Window;
struct SDL_Renderer;

namespace eng {

// The game's desktop window: 1280×720 windowed or 1920×1080 full screen, switchable while the
// game runs. Where the display has no 1920×1080 mode, full screen takes the desktop's size and
// the game keeps its 16:9 view inside it (see mapping()). High-DPI aware: sizes are asked in
// window points, and the drawable may have more pixels. Owns an SDL_Renderer, accelerated with
// vsync where the system offers it, SDL's software renderer otherwise.
class Window {
public:
    static constexpr int kWindowedWidth = 1280;
    static constexpr int kWindowedHeight = 720;
    static constexpr int kFullWidth = 1920;
    static constexpr int kFullHeight = 1080;

    // Open the window (initialising SDL's video); nothing, and the reason, when it cannot be.
    static std::unique_ptr<Window> open(const std::string& title, bool fullScreen, std::string* why = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    // Whether the renderer is a hardware one, and whether it waits for vsync.
    bool accelerated() const { return accelerated_; }
    bool vsync() const { return vsync_; }

    // The window's size in points.
    Vec2 windowSize() const;
    // The renderer's output size in pixels.
    Vec2 drawableSize() const;
    // Window points to screen pixels, and the 16:9 view inside the drawable.
    ScreenMapping mapping() const { return ScreenMapping(windowSize(), drawableSize()); }
    // The game's screen size: the view's size in pixels.
    Vec2 screenSize() const { return mapping().viewSize(); }

    // Switch between 1280×720 windowed and 1920×1080 (or desktop-sized) full screen.
    void setFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    // Full screen at the desktop's size because the display lacks a 1920×1080 mode.
    bool fullScreenAtDesktopSize() const { return fullScreen_ && desktopSized_; }

    // Captured: the pointer is hidden and confined to the window (battle); released: shown and free.
    void setPointerCaptured(bool captured);
    bool pointerCaptured() const { return captured_; }

private:
    Window() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool accelerated_ = false;
    bool vsync_ = false;
    bool fullScreen_ = false;
    bool desktopSized_ = false;
    bool captured_ = false;
};

}  // namespace eng
