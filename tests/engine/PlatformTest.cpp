#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScreenMapping.h"
#include "engine/platform/Window.h"

#include "tests/engine/ScopedEnv.h"

using namespace eng;

namespace {

using enginetest::ScopedEnv;
}  // namespace

TEST(Platform, DesktopUnlessThePhoneIsAskedFor) {
    EXPECT_EQ(Platform::nativeProfile(), PlatformProfile::Desktop);
    EXPECT_TRUE(Platform().isDesktop());
    EXPECT_EQ(Platform::profileFromName("phone"), PlatformProfile::Phone);
    EXPECT_EQ(Platform::profileFromName("desktop"), PlatformProfile::Desktop);
    for (const char* bad : {"", "Phone", "windows", "phone "}) EXPECT_FALSE(Platform::profileFromName(bad)) << bad;
    Platform phone(*Platform::profileFromName("phone"));
    EXPECT_FALSE(phone.isDesktop());
    EXPECT_EQ(Platform::profileName(phone.profile()), "phone");
}

TEST(Platform, HeadlessScreenIsSettableAndRequestsAreRemembered) {
    Platform platform;
    EXPECT_TRUE(platform.headless());
    EXPECT_EQ(platform.screenSize(), Vec2(1280, 720));
    platform.setHeadlessScreenSize({2560, 1440});
    EXPECT_EQ(platform.screenSize(), Vec2(2560, 1440));
    // A display of another shape shows the game's 16:9 view inside it, as a window would.
    platform.setHeadlessScreenSize({1024, 768});
    EXPECT_EQ(platform.headlessScreenSize(), Vec2(1024, 768));
    EXPECT_EQ(platform.screenSize(), Vec2(1024, 576));
    platform.setFullScreen(true);
    platform.setPointerCaptured(true);
    EXPECT_TRUE(platform.fullScreen());
    EXPECT_TRUE(platform.pointerCaptured());
}

TEST(Platform, WindowSizesShrinkInTheirShapeToFitTheScreen) {
    struct Case {
        const char* what;
        Vec2 wanted, room, fitted;
    };
    const Vec2 minimum{480, 270};
    const Case cases[] = {
        {"room to spare", {1280, 720}, {1920, 1050}, {1280, 720}},
        {"narrow screen", {1280, 720}, {1024, 768}, {1024, 576}},
        {"short screen (a panel and a title bar)", {1280, 720}, {1280, 680}, {1208, 680}},
        {"asked for another shape", {1000, 1000}, {1680, 1000}, {1000, 1000}},
        {"another shape, shrunk", {1600, 1200}, {1680, 1000}, {1333, 1000}},
        {"never below the minimum", {1280, 720}, {300, 200}, {480, 270}},
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenMapping::fitInside(c.wanted, c.room, minimum), c.fitted) << c.what;
}

TEST(Platform, OnlyCpuRasterisersCountAsNoGpu) {
    struct Case {
        const char* renderer;
        const char* gl;
        bool cpu;
    };
    const Case cases[] = {
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengles2", "softpipe", true},
        {"opengl", "Software Rasterizer (swrast)", true},
        {"software", "", true},
        {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"opengl", "NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
        {"direct3d11", "", false},
        {"metal", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Window::drawsOnCpu(c.renderer, c.gl), c.cpu) << c.renderer << " " << c.gl;
}

TEST(Platform, FramesArePacedWherePresentingDoesNotWait) {
    const double period = 1.0 / 60;
    // Frames that take 1 ms each, presented as fast as they come.
    auto waitsOver = [&](FramePacer& pacer, int frames, double frameCost) {
        double now = 0.0, waited = 0.0;
        for (int i = 0; i < frames; ++i) {
            now += frameCost;
            const double wait = pacer.afterFrame(now);
            waited += wait;
            now += wait;
        }
        return std::pair{now, waited};
    };
    {
        SCOPED_TRACE("no vsync: held to the refresh rate");
        FramePacer pacer(60, false);
        EXPECT_TRUE(pacer.pacing());
        auto [now, waited] = waitsOver(pacer, 120, 0.001);
        EXPECT_NEAR(now, 120 * period, period);
        EXPECT_GT(waited, 100 * period);
    }
    {
        SCOPED_TRACE("no cap");
        FramePacer pacer(0, false);
        EXPECT_FALSE(pacer.pacing());
        EXPECT_EQ(waitsOver(pacer, 120, 0.001).second, 0.0);
    }
    {
        SCOPED_TRACE("vsync that blocks: no waits of our own");
        FramePacer pacer(60, true);
        EXPECT_EQ(waitsOver(pacer, 120, period).second, 0.0);
        EXPECT_FALSE(pacer.pacing());
    }
    {
        SCOPED_TRACE("vsync granted but not blocking (a virtual display): paced after the first frames");
        FramePacer pacer(60, true);
        auto [now, waited] = waitsOver(pacer, 120, 0.001);
        EXPECT_TRUE(pacer.pacing());
        EXPECT_GT(waited, 80 * period);
    }
    {
        SCOPED_TRACE("a stall is not made up with a burst of unpaced frames");
        FramePacer pacer(60, false);
        waitsOver(pacer, 10, 0.001);
        EXPECT_GT(pacer.afterFrame(100.0), 0.9 * period);
    }
}

// A display as the frame loop meets it: frames cost 1 ms to draw, and presenting with vsync on
// waits for the next refresh where the display blocks (a real one) and not where it does not
// (a virtual one). The loop tells the pacer of the display and vsync after every frame, as the
// app does.
struct SimulatedDisplay {
    double rate = 60;
    bool blocks = true;
    bool vsync = true;
    double now = 0.0;

    // The frames shown in the next second.
    int framesInASecond(FramePacer& pacer) {
        const double end = now + 1.0;
        int frames = 0;
        while (now < end) {
            now += 0.001;
            if (vsync && blocks) now = std::ceil(now * rate - 1e-9) / rate;
            ++frames;
            pacer.retune(rate, vsync);
            now += pacer.afterFrame(now);
        }
        return frames;
    }
};

TEST(Platform, ThePacerFollowsVsyncAndTheDisplayWhileTheGameRuns) {
    SimulatedDisplay display;
    FramePacer pacer(display.rate, display.vsync);
    EXPECT_NEAR(display.framesInASecond(pacer), 60, 2);
    EXPECT_FALSE(pacer.pacing()) << "a vsync that blocks needs no waits of ours";

    display.vsync = false;  // switched off in the settings
    EXPECT_NEAR(display.framesInASecond(pacer), 60, 2) << "capped at the refresh from the next frame";
    EXPECT_TRUE(pacer.pacing());

    display.rate = 144;  // the window moved to a faster display
    EXPECT_NEAR(display.framesInASecond(pacer), 144, 3);

    display.blocks = false;  // a virtual display: vsync granted but not waited for
    display.vsync = true;
    EXPECT_NEAR(display.framesInASecond(pacer), 144, FramePacer::kProbeFrames + 3) << "probed again, then paced";
    EXPECT_TRUE(pacer.pacing());
    EXPECT_NEAR(display.framesInASecond(pacer), 144, 3);

    EXPECT_FALSE(pacer.retune(144, true)) << "the same display and vsync start nothing again";
    display.rate = 0;  // --max-fps 0
    display.vsync = false;
    EXPECT_GT(display.framesInASecond(pacer), 500) << "no cap";
}

// SDL's dummy video driver: a real SDL window without any display, and no accelerated renderer,
// so the window shows our software frames. Its one display mode is 1024×768, which has no
// 1920×1080 mode and is not 16:9.
class PlatformWindow : public ::testing::Test {
protected:
    void SetUp() override { open({}); }
    void open(const Window::Options& options) {
        window_.reset();
        std::string why;
        window_ = Window::open("弹幕突围", options, &why);
        ASSERT_NE(window_, nullptr) << why;
    }
    // A pixel of the window's surface.
    SDL_Color shown(int x, int y) {
        SDL_Surface* s = SDL_GetWindowSurface(window_->sdlWindow());
        SDL_Color c{};
        Uint32 pixel = 0;
        std::memcpy(&pixel, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                    s->format->BytesPerPixel);
        SDL_GetRGBA(pixel, s->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
    std::unique_ptr<Window> window_;
};

TEST_F(PlatformWindow, OpensResizableAndFittedToTheScreen) {
    // 1280×720 does not fit a 1024×768 screen: it opens 1024×576, at the screen's left edge.
    EXPECT_EQ(window_->windowSize(), Vec2(1024, 576));
    EXPECT_EQ(window_->screenSize(), Vec2(1024, 576));
    int x = -1, y = -1;
    SDL_GetWindowPosition(window_->sdlWindow(), &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_STREQ(SDL_GetWindowTitle(window_->sdlWindow()), "弹幕突围");
    const Uint32 flags = SDL_GetWindowFlags(window_->sdlWindow());
    EXPECT_TRUE(flags & SDL_WINDOW_ALLOW_HIGHDPI);
    EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
    int minW = 0, minH = 0;
    SDL_GetWindowMinimumSize(window_->sdlWindow(), &minW, &minH);
    EXPECT_EQ(Vec2(static_cast<float>(minW), static_cast<float>(minH)), Vec2(Window::kMinWidth, Window::kMinHeight));
    EXPECT_TRUE(window_->showing());
    EXPECT_FALSE(window_->lost());

    // A resize is followed at once, the view letterboxed in it.
    SDL_SetWindowSize(window_->sdlWindow(), 800, 600);
    EXPECT_EQ(window_->screenSize(), Vec2(800, 450));
    EXPECT_EQ(window_->mapping().viewOrigin(), Vec2(0, 75));
    // Hidden (or minimised), nothing drawn would be seen.
    SDL_HideWindow(window_->sdlWindow());
    EXPECT_FALSE(window_->showing());
    SDL_ShowWindow(window_->sdlWindow());
    EXPECT_TRUE(window_->showing());

    // A size asked for (the command line's --screen) is the window's, when it fits.
    Window::Options options;
    options.size = {640, 480};
    open(options);
    EXPECT_EQ(window_->windowSize(), Vec2(640, 480));
    EXPECT_EQ(window_->screenSize(), Vec2(640, 360));
}

TEST_F(PlatformWindow, WithoutAGpuSoftwareFramesShowLetterboxed) {
    EXPECT_EQ(window_->presentation(), Window::Presentation::Software);
    EXPECT_EQ(window_->sdlRenderer(), nullptr);
    SDL_SetWindowSize(window_->sdlWindow(), 640, 480);  // view 640×360 with bars of 60 px
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(frame, nullptr, SDL_MapRGBA(frame->format, 30, 144, 255, 255));
    const SDL_Rect corner{0, 0, 10, 10};
    SDL_FillRect(frame, &corner, SDL_MapRGBA(frame->format, 255, 0, 0, 255));
    ASSERT_TRUE(window_->showFrame(frame));
    SDL_FreeSurface(frame);
    auto is = [](SDL_Color c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; };
    EXPECT_TRUE(is(shown(5, 65), 255, 0, 0));  // the picture's top-left corner, under the top bar
    EXPECT_TRUE(is(shown(320, 240), 30, 144, 255));
    EXPECT_TRUE(is(shown(320, 59), 0, 0, 0));
    EXPECT_TRUE(is(shown(320, 420), 0, 0, 0));
    EXPECT_TRUE(is(shown(320, 419), 30, 144, 255));
}

TEST_F(PlatformWindow, FullScreenFallsBackToTheDesktopSizeKeeping16By9) {
    Platform platform;
    platform.attachWindow(window_.get());
    platform.setFullScreen(true);
    EXPECT_TRUE(window_->fullScreen());
    EXPECT_TRUE(window_->fullScreenAtDesktopSize());
    EXPECT_EQ(window_->drawableSize(), Vec2(1024, 768));
    EXPECT_EQ(platform.screenSize(), Vec2(1024, 576));
    EXPECT_EQ(window_->mapping().viewOrigin(), Vec2(0, 96));

    platform.setFullScreen(false);
    EXPECT_FALSE(window_->fullScreen());
    EXPECT_EQ(window_->windowSize(), window_->windowedSize());
    EXPECT_EQ(platform.screenSize(), Vec2(1024, 576));
}

TEST_F(PlatformWindow, CapturedPointerIsHiddenAndConfined) {
    Platform platform;
    platform.attachWindow(window_.get());
    // The grab is asked for at once and holds whenever the window has the focus.
    auto grabbed = [this] { return (SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_MOUSE_GRABBED) != 0; };
    platform.setPointerCaptured(true);
    EXPECT_TRUE(grabbed());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    platform.setPointerCaptured(false);
    EXPECT_FALSE(grabbed());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_FALSE(window_->pointerCaptured());
}
