#include "engine/platform/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/GpuProbe.h"
#include "engine/platform/VideoDriver.h"

namespace eng {

namespace {

constexpr Uint32 kWindowFlags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;

// Whether the display offers exactly this mode.
bool hasMode(int display, int width, int height) {
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
    }
    return false;
}

// The area of the display that windows may take (the desktop less its panels), in points.
SDL_Rect usableBounds(int display) {
    SDL_Rect r{0, 0, Window::kWindowedWidth, Window::kWindowedHeight};
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0)
        SDL_GetDisplayBounds(display < 0 ? 0 : display, &r);
    return r;
}

Vec2 sizeOf(int w, int h) { return {static_cast<float>(w), static_cast<float>(h)}; }

}  // namespace

bool Window::drawsOnCpu(const std::string& rendererName, const std::string& glRenderer) {
    if (rendererName == "software") return true;
    std::string gl = glRenderer;
    std::transform(gl.begin(), gl.end(), gl.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    constexpr std::array<const char*, 3> kCpuRasterisers{"llvmpipe", "softpipe", "swrast"};
    return std::any_of(kCpuRasterisers.begin(), kCpuRasterisers.end(),
                       [&gl](const char* name) { return gl.find(name) != std::string::npos; });
}

bool Window::makeWindow(const std::string& title, Vec2 size, unsigned extraFlags) {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.x),
                               static_cast<int>(size.y), kWindowFlags | extraFlags);
    return window_ != nullptr;
}

std::unique_ptr<Window> Window::open(const std::string& title, const Options& options, std::string* why) {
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
    // Software frames go onto the window's own surface (shared memory on X11), never through a
    // GL texture SDL would otherwise make for it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Which renderer SDL would give, asked of a child process before the video starts here.
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    const bool virtualDriver = driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0);
    std::optional<GpuProbe::Answer> asked;
    if (options.renderer == RendererChoice::Auto && !virtualDriver) asked = GpuProbe::askChild();
    // SDL reads the window class from its environment when the video starts.
    if (!options.appId.empty()) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", options.appId.c_str(), 0);
        SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.appId.c_str(), 0);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video");
    // Without a display SDL falls back on a driver that shows nothing: a window there would be a
    // game nobody sees. Such a driver is taken only where it was asked for by name.
    const char* current = SDL_GetCurrentVideoDriver();
    if (current && VideoDriver::fellBack(current, VideoDriver::askedNow())) {
        if (why) *why = std::string("no display (SDL's video found none and fell back on its ") + current + " driver)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    std::unique_ptr<Window> w(new Window());
    w->windowed_ = ScreenMapping::fitInside(options.size, sizeOf(usableBounds(0).w, usableBounds(0).h),
                                            sizeOf(kMinWidth, kMinHeight));
    // What a CPU that poses as a GPU is called; "" for a real GPU.
    auto cpuName = [&options](const GpuProbe::Answer& a) -> std::string {
        if (options.renderer != RendererChoice::Auto || (a.accelerated && !drawsOnCpu(a.name, a.glRenderer))) return "";
        return a.glRenderer.empty() ? a.name : a.glRenderer;
    };
    std::string cpuRenderer = asked && !asked->name.empty() ? cpuName(*asked) : "";
    const bool software =
        options.renderer == RendererChoice::Software || !cpuRenderer.empty() || (asked && asked->name.empty());
    if (!software) {
        // On failure the destructor closes what was made and quits the video subsystem again.
        if (!w->makeWindow(title, w->windowed_, 0)) return fail("creating the window");
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        const GpuProbe::Answer a = GpuProbe::describe(w->renderer_);
        w->vsync_ = a.vsync;
        w->description_ = a.name + (a.glRenderer.empty() ? "" : " (" + a.glRenderer + ")") + (a.vsync ? ", vsync" : "");
        // Without the child's answer, the renderer made here is the probe.
        if (w->renderer_) cpuRenderer = cpuName(a);
        if (!w->renderer_ || !cpuRenderer.empty()) {
            // No GPU: start again with a window that has no GL context.
            if (w->renderer_) SDL_DestroyRenderer(w->renderer_);
            SDL_DestroyWindow(w->window_);
            w->renderer_ = nullptr;
            w->window_ = nullptr;
        }
    }
    if (!w->renderer_) {
        if (!w->makeWindow(title, w->windowed_, 0)) return fail("creating the window");
        w->presentation_ = Presentation::Software;
        w->vsync_ = false;
        w->description_ = "software frames" + (cpuRenderer.empty() ? "" : " (instead of " + cpuRenderer + ")");
    }
    Log::info("window: " + w->description_);
    SDL_SetWindowMinimumSize(w->window_, kMinWidth, kMinHeight);
    // The game has no text fields: keys are keys, and no input method pops up over the game.
    SDL_StopTextInput();
    if (options.fullScreen) w->setFullScreen(true);
    SDL_ShowWindow(w->window_);
    if (!w->fullScreen_) w->placeWindowed();
    w->watch_ = std::make_unique<X11WindowWatch>(w->window_);
    SDL_AddEventWatch(&Window::watchExposure, w.get());
    return w;
}

Window::~Window() {
    SDL_DelEventWatch(&Window::watchExposure, this);
    const bool gone = lost();
    if (watch_) watch_->beforeDestroy();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        if (!gone) SDL_SetWindowGrab(window_, SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        SDL_DestroyWindow(window_);
    }
    if (watch_) watch_->afterDestroy();
    watch_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::placeWindowed() {
    // The frame the window manager puts around the window is known a moment after it shows.
    int top = 0, left = 0, bottom = 0, right = 0;
    for (int tries = 0; tries < 10; ++tries) {
        if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) break;  // not on this system
        if (top > 0 || left > 0) break;
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    const SDL_Rect usable = usableBounds(SDL_GetWindowDisplayIndex(window_));
    const int roomW = usable.w - left - right, roomH = usable.h - top - bottom;
    windowed_ = ScreenMapping::fitInside(windowed_, sizeOf(roomW, roomH), sizeOf(kMinWidth, kMinHeight));
    const int w = static_cast<int>(windowed_.x), h = static_cast<int>(windowed_.y);
    SDL_SetWindowSize(window_, w, h);
    SDL_SetWindowPosition(window_, usable.x + left + std::max(0, (roomW - w) / 2),
                          usable.y + top + std::max(0, (roomH - h) / 2));
}

double Window::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60.0;
}

namespace {

// Copy an RGBA32 frame into a 32-bit target at (x, y), where it fits, when the target is RGBA32
// too or differs only in red and blue changing places (the usual window surface, XRGB8888 or
// ARGB8888): SDL's general blit converts a pixel at a time. False (nothing copied) otherwise.
bool copyFrame(SDL_Surface* frame, SDL_Surface* target, int x, int y, const SDL_Rect& part) {
    const uint32_t f = target->format->format;
    const bool same = f == SDL_PIXELFORMAT_RGBA32;
    const bool swapped = f == SDL_PIXELFORMAT_XRGB8888 || f == SDL_PIXELFORMAT_ARGB8888;
    if (frame->format->format != SDL_PIXELFORMAT_RGBA32 || (!same && !swapped) || SDL_MUSTLOCK(frame) ||
        SDL_MUSTLOCK(target) || x < 0 || y < 0 || x + frame->w > target->w || y + frame->h > target->h)
        return false;
    for (int row = part.y; row < part.y + part.h; ++row) {
        const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                           static_cast<ptrdiff_t>(row) * frame->pitch) +
                         part.x;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                static_cast<ptrdiff_t>(y + row) * target->pitch) +
                    x + part.x;
        if (same) {
            std::copy(in, in + part.w, out);
            continue;
        }
        int k = 0;
#if defined(__SSE2__)
        const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
        for (; k + 4 <= part.w; k += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
            const __m128i q = _mm_or_si128(
                _mm_and_si128(p, keep),
                _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low), _mm_slli_epi32(_mm_and_si128(p, low), 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), q);
        }
#endif
        for (; k < part.w; ++k) {
            const uint32_t p = in[k];
            out[k] = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        }
    }
    return true;
}

}  // namespace

bool Window::letterbox(SDL_Surface* frame, SDL_Surface* target) {
    if (!frame || !target) return false;
    SDL_Rect at{(target->w - frame->w) / 2, (target->h - frame->h) / 2, frame->w, frame->h};
    if (at.x > 0 || at.y > 0) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (copyFrame(frame, target, at.x, at.y, SDL_Rect{0, 0, frame->w, frame->h})) return true;
    // A copy, not a blend: the bars and the picture are opaque.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    return SDL_BlitSurface(frame, nullptr, target, &at) == 0;
}

bool Window::showFrame(SDL_Surface* frame) {
    const SDL_Rect all{0, 0, frame ? frame->w : 0, frame ? frame->h : 0};
    return showFrame(frame, std::span<const SDL_Rect>(&all, 1));
}

bool Window::showFrame(SDL_Surface* frame, std::span<const SDL_Rect> changed) {
    if (lost() || !frame) return false;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return false;
    // Taken at once, so an exposure the watch reports meanwhile is kept for the next frame.
    const bool wasExposed = exposed_.exchange(false);
    const bool whole = wasExposed || target != shownOn_ || target->w != shownSize_[0] || target->h != shownSize_[1] ||
                       frame->w != shownSize_[2] || frame->h != shownSize_[3];
    if (whole) {
        shownOn_ = target;
        shownSize_ = {target->w, target->h, frame->w, frame->h};
        if (!letterbox(frame, target) || SDL_UpdateWindowSurface(window_) != 0) {
            shownOn_ = nullptr;
            return false;
        }
        return true;
    }
    if (changed.empty()) return true;  // the window already shows this picture
    const int x = (target->w - frame->w) / 2, y = (target->h - frame->h) / 2;
    rects_.clear();
    const SDL_Rect bounds{0, 0, frame->w, frame->h};
    for (const SDL_Rect& r : changed) {
        SDL_Rect part;
        if (!SDL_IntersectRect(&r, &bounds, &part)) continue;
        if (!copyFrame(frame, target, x, y, part)) {
            shownOn_ = nullptr;  // another format: the next frame goes whole
            return letterbox(frame, target) && SDL_UpdateWindowSurface(window_) == 0;
        }
        rects_.push_back(SDL_Rect{x + part.x, y + part.y, part.w, part.h});
    }
    if (rects_.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) == 0;
}

int Window::watchExposure(void* self, SDL_Event* event) {
    auto* w = static_cast<Window*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == SDL_GetWindowID(w->window_)) {
        const auto e = event->window.event;
        if (e == SDL_WINDOWEVENT_EXPOSED || e == SDL_WINDOWEVENT_SHOWN || e == SDL_WINDOWEVENT_RESTORED ||
            e == SDL_WINDOWEVENT_SIZE_CHANGED || e == SDL_WINDOWEVENT_MAXIMIZED)
            w->exposed_ = true;
    }
    return 1;
}

Vec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return sizeOf(w, h);
}

Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSizeInPixels(window_, &w, &h);
    return sizeOf(w, h);
}

bool Window::showing() const {
    return !lost() && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void Window::setFullScreen(bool fullScreen) {
    if (lost()) return;  // nothing left to change
    if (!fullScreen) {
        SDL_SetWindowFullscreen(window_, 0);
        fullScreen_ = false;
        desktopSized_ = false;
        placeWindowed();
        return;
    }
    const int display = SDL_GetWindowDisplayIndex(window_);
    SDL_DisplayMode desktop{};
    const bool desktopKnown = SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &desktop) == 0;
    const bool desktopIsFull = desktopKnown && desktop.w == kFullWidth && desktop.h == kFullHeight;
    // A desktop already at 1920×1080 needs no mode change; another display changes mode if it
    // has 1920×1080, and otherwise goes full screen at its own size.
    if (!borderless_ && !desktopIsFull && display >= 0 && hasMode(display, kFullWidth, kFullHeight)) {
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

void Window::setBorderless(bool borderless) {
    if (borderless == borderless_) return;
    borderless_ = borderless;
    if (fullScreen_) {
        SDL_SetWindowFullscreen(window_, 0);
        setFullScreen(true);
    }
}

void Window::setWindowedSize(Vec2 size) {
    windowed_ = size;
    if (!fullScreen_ && !lost()) placeWindowed();
}

bool Window::setVsync(bool on) {
    if (!renderer_ || SDL_RenderSetVSync(renderer_, on ? 1 : 0) != 0) return false;
    vsync_ = on;
    return true;
}

void Window::setPointerCaptured(bool captured) {
    captured_ = captured;
    if (lost()) return;
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_SetWindowGrab(window_, captured ? SDL_TRUE : SDL_FALSE);
    SDL_ShowCursor(captured ? SDL_DISABLE : SDL_ENABLE);
}

bool Window::setIcon(const std::string& pngFile) {
    SDL_Surface* icon = IMG_Load(pngFile.c_str());
    if (!icon) {
        Log::warn("window: no icon from " + pngFile + ": " + IMG_GetError());
        return false;
    }
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
    return true;
}

}  // namespace eng
