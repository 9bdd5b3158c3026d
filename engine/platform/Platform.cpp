/*
 * Answers questions about the device profile and the display. With a window, the display calls go
 * to it; without one, setters store their value in members and getters return those, so code that
 * uses the settings runs the same headless.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Scene.h"

#include "engine/platform/ScreenMapping.h"
#include "engine/platform/Window.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

namespace eng {

// Apple's header defines TARGET_OS_IPHONE as 0 on macOS, so its value is tested as well as its
// presence.
PlatformProfile Platform::nativeProfile() {
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return PlatformProfile::Phone;
#else
    return PlatformProfile::Desktop;
#endif
}

std::optional<PlatformProfile> Platform::profileFromName(std::string_view name) {
    if (name == "desktop") return PlatformProfile::Desktop;
    if (name == "phone") return PlatformProfile::Phone;
    return std::nullopt;
}

std::string_view Platform::profileName(PlatformProfile profile) {
    return profile == PlatformProfile::Phone ? "phone" : "desktop";
}

// A null scene, or one with no Platform service, counts as desktop.
bool Platform::isDesktopIn(const Scene* scene) {
    const Platform* platform = scene ? scene->service<Platform>() : nullptr;
    return !platform || platform->isDesktop();
}

// Without a window, the headless size goes through ScreenMapping to give the view size.
Vec2 Platform::screenSize() const { return window_ ? window_->screenSize() : ScreenMapping(headlessSize_).viewSize(); }

void Platform::setFullScreen(bool fullScreen) {
    if (window_) window_->setFullScreen(fullScreen);
    else fullScreen_ = fullScreen;
}

bool Platform::fullScreen() const { return window_ ? window_->fullScreen() : fullScreen_; }

// The member is written even when there is a window, unlike in setFullScreen, where it changes
// only without one; the getter still prefers the window's state.
void Platform::setBorderless(bool borderless) {
    if (window_) window_->setBorderless(borderless);
    borderless_ = borderless;
}

bool Platform::borderless() const { return window_ ? window_->borderless() : borderless_; }

void Platform::setWindowedSize(Vec2 size) {
    if (window_) window_->setWindowedSize(size);
    windowed_ = size;
}

Vec2 Platform::windowedSize() const { return window_ ? window_->windowedSize() : windowed_; }

void Platform::setVsync(bool on) {
    if (window_) window_->setVsync(on);
    vsync_ = on;
}

void Platform::setPointerCaptured(bool captured) {
    if (window_) window_->setPointerCaptured(captured);
    else captured_ = captured;
}

bool Platform::pointerCaptured() const { return window_ ? window_->pointerCaptured() : captured_; }

}  // namespace eng
