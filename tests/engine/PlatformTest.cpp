#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/Platform.h"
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
    platform.setFullScreen(true);
    platform.setPointerCaptured(true);
    EXPECT_TRUE(platform.fullScreen());
    EXPECT_TRUE(platform.pointerCaptured());
}

// SDL's dummy video driver: a real SDL window and software renderer without any display. Its
// one display mode is 1024×768, which has no 1920×1080 mode and is not 16:9.
class PlatformWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        window_ = Window::open("弹幕突围", false, &why);
        ASSERT_NE(window_, nullptr) << why;
    }
    ScopedEnv driver_{"SDL_VIDEODRIVER", "dummy"};
    std::unique_ptr<Window> window_;
};

TEST_F(PlatformWindow, OpensWindowedAndClearsToAColour) {
    EXPECT_EQ(window_->windowSize(), Vec2(1280, 720));
    EXPECT_EQ(window_->drawableSize(), Vec2(1280, 720));
    EXPECT_EQ(window_->screenSize(), Vec2(1280, 720));
    EXPECT_STREQ(SDL_GetWindowTitle(window_->sdlWindow()), "弹幕突围");
    EXPECT_TRUE(SDL_GetWindowFlags(window_->sdlWindow()) & SDL_WINDOW_ALLOW_HIGHDPI);

    SDL_Renderer* r = window_->sdlRenderer();
    ASSERT_NE(r, nullptr);
    SDL_SetRenderDrawColor(r, 30, 144, 255, 255);
    SDL_RenderClear(r);
    Uint32 pixel = 0;
    SDL_Rect one{640, 360, 1, 1};
    ASSERT_EQ(SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4), 0) << SDL_GetError();
    EXPECT_EQ(pixel, 0x1E90FFFFu);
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
    EXPECT_EQ(window_->windowSize(), Vec2(1280, 720));
    EXPECT_EQ(platform.screenSize(), Vec2(1280, 720));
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
