#pragma once
#include <SDL_rect.h>

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/platform/ScreenMapping.h"
#include "engine/platform/X11WindowWatch.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
union SDL_Event;

namespace eng {

// The game's desktop window: resizable, opened at 1280×720 (or the size asked for) shrunk in its
// own shape to fit the screen's usable area, or 1920×1080 full screen, switchable while the game
// runs. Where the display has no 1920×1080 mode, full screen takes the desktop's size. At every
// size the game sees the largest centred 16:9 view of the window (see mapping()), with bars
// around it. High-DPI aware: sizes are asked in window points, and the drawable may have more
// pixels.
//
// Frames reach the window one of two ways (presentation()):
// - Gpu: an accelerated SDL_Renderer with vsync where the system offers it (sdlRenderer()).
// - Software: where the only "accelerated" renderer is a CPU one (Mesa's llvmpipe, softpipe or
//   swrast, or SDL's own software renderer), the game draws with our software renderer and shows
//   its picture with showFrame(), straight onto the window's surface: no GL at all, a fraction of
//   the CPU time and of the memory. sdlRenderer() is then null.
class Window {
public:
    static constexpr int kWindowedWidth = 1280;
    static constexpr int kWindowedHeight = 720;
    static constexpr int kFullWidth = 1920;
    static constexpr int kFullHeight = 1080;
    // The smallest the player can make the window, in points.
    static constexpr int kMinWidth = 480;
    static constexpr int kMinHeight = 270;

    // How frames reach the window.
    enum class Presentation { Gpu, Software };
    // Which presentation to take: the GPU's unless it is a CPU in disguise, or one of the two.
    enum class RendererChoice { Auto, Gpu, Software };

    // What the window opens with.
    struct Options {
        // The windowed size in points, shrunk to fit the screen.
        Vec2 size{kWindowedWidth, kWindowedHeight};
        bool fullScreen = false;
        RendererChoice renderer = RendererChoice::Auto;
        // The name the desktop ties the window to its launcher by: X11's WM_CLASS and Wayland's
        // app id, the desktop entry's name without ".desktop". Empty: SDL's own (the program's
        // name). SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS set by the user win over it.
        std::string appId;
    };

    // Open the window (initialising SDL's video); nothing, and the reason, when it cannot be.
    // SDL's offscreen and dummy drivers count as no display unless asked for by name (see
    // VideoDriver): the window is refused rather than opened where nobody sees it.
    static std::unique_ptr<Window> open(const std::string& title, const Options& options, std::string* why = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The presentation rule of Auto: whether an SDL renderer of this name (and, for OpenGL ones,
    // this GL renderer string) draws on the CPU.
    static bool drawsOnCpu(const std::string& rendererName, const std::string& glRenderer);

    SDL_Window* sdlWindow() const { return window_; }
    // The accelerated renderer (Gpu presentation); null for Software.
    SDL_Renderer* sdlRenderer() const { return renderer_; }
    Presentation presentation() const { return presentation_; }
    // What draws the frames, for the log: "opengl (Mesa Intel(R) UHD)", "software frames (llvmpipe)".
    const std::string& rendererDescription() const { return description_; }
    // Whether presenting waits for vsync (Gpu presentation only; it may still not block).
    bool vsync() const { return vsync_; }
    // The display's refresh rate in frames per second (60 where the display does not say).
    double refreshRate() const;

    // Show a picture of the view's size (Software presentation): letterboxed onto the window's
    // surface, black bars around it. False where it could not be shown.
    bool showFrame(SDL_Surface* frame);
    // Show the same picture where only these rects of it changed since the last one shown:
    // only they are copied and updated on the window, unless the window needs all of it (its
    // surface or the picture's size changed, or it was exposed, shown or restored since).
    bool showFrame(SDL_Surface* frame, std::span<const SDL_Rect> changed);
    // Copy a picture centred onto a larger (or equal) surface, black around it: the letterbox
    // of the window's software frames and of screenshots of a screen of another shape.
    static bool letterbox(SDL_Surface* frame, SDL_Surface* target);

    // The window's size in points.
    Vec2 windowSize() const;
    // The output size in pixels.
    Vec2 drawableSize() const;
    // Window points to screen pixels, and the 16:9 view inside the drawable.
    ScreenMapping mapping() const { return ScreenMapping(windowSize(), drawableSize()); }
    // The game's screen size: the view's size in pixels.
    Vec2 screenSize() const { return mapping().viewSize(); }
    // The size the window takes when not full screen, in points (fitted to the screen at opening).
    Vec2 windowedSize() const { return windowed_; }

    // Whether a frame drawn now would be seen: false while minimised or hidden, and once the
    // window is lost.
    bool showing() const;
    // The window was destroyed by another program: the game should end as if it were closed.
    bool lost() const { return watch_ && watch_->lost(); }

    // Switch between the windowed size and 1920×1080 (or desktop-sized) full screen.
    void setFullScreen(bool fullScreen);
    bool fullScreen() const { return fullScreen_; }
    // Full screen without a mode change, at the desktop's size (borderless), rather than at
    // 1920×1080; applied at once while full screen.
    void setBorderless(bool borderless);
    bool borderless() const { return borderless_; }
    // The windowed size in points, fitted to the screen; the window takes it at once when windowed.
    void setWindowedSize(Vec2 size);
    // Turn waiting for vsync on or off (Gpu presentation); false where the renderer refused.
    bool setVsync(bool on);
    // Full screen at the desktop's size because the display lacks a 1920×1080 mode.
    bool fullScreenAtDesktopSize() const { return fullScreen_ && desktopSized_; }

    // Captured: the pointer is hidden and confined to the window (battle); released: shown and free.
    void setPointerCaptured(bool captured);
    bool pointerCaptured() const { return captured_; }

    // Show this PNG as the window's icon; false (and a warning in the log) where it cannot be read.
    bool setIcon(const std::string& pngFile);

private:
    Window() = default;
    bool makeWindow(const std::string& title, Vec2 size, unsigned extraFlags);
    void placeWindowed();
    // Marks the window to be shown whole after an exposure (an SDL event watch).
    static int watchExposure(void* self, SDL_Event* event);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<X11WindowWatch> watch_;
    Presentation presentation_ = Presentation::Gpu;
    std::string description_;
    Vec2 windowed_{kWindowedWidth, kWindowedHeight};
    bool vsync_ = false;
    bool fullScreen_ = false;
    bool desktopSized_ = false;
    bool captured_ = false;
    bool borderless_ = false;
    // What the window's surface shows: the surface, its size and the picture's size.
    SDL_Surface* shownOn_ = nullptr;
    std::array<int, 4> shownSize_{};
    // Set by SDL's event watch, which a platform may call from another thread.
    std::atomic<bool> exposed_ = true;
    std::vector<SDL_Rect> rects_;
};

}  // namespace eng
