#pragma once
#include <optional>
#include <string_view>

#include "engine/core/Vec2.h"

namespace eng {

class Scene;
class Window;

// The two ways the game plays. Desktop: keys and pointer, the Esc hint, the captured pointer in
// battle, the window sizes, no adverts. Phone: touch sticks, the pause button, adverts.
enum class PlatformProfile { Desktop, Phone };

// The platform the game runs on, as the game's rules see it, and its screen. Shared with game
// code as a scene service; isDesktop() is the one question the rules ask. Without a window
// (headless) the display has a size of its own, 1280×720 unless set, and the game's screen is
// its 16:9 view, letterboxed as a window of that size would show it.
class Platform {
public:
    // The profile of this build: phone on phones, desktop on every desktop system.
    static PlatformProfile nativeProfile();
    // "desktop" or "phone" (the command line's --platform); nothing for anything else.
    static std::optional<PlatformProfile> profileFromName(std::string_view name);
    static std::string_view profileName(PlatformProfile profile);

    explicit Platform(PlatformProfile profile = nativeProfile()) : profile_(profile) {}

    PlatformProfile profile() const { return profile_; }
    void setProfile(PlatformProfile profile) { profile_ = profile; }
    // The game's "Windows": keys and pointer, window sizes, captured pointer, no adverts.
    bool isDesktop() const { return profile_ == PlatformProfile::Desktop; }
    bool isPhone() const { return profile_ == PlatformProfile::Phone; }
    // The same question asked of a scene: its platform's answer, and desktop for a scene
    // without one.
    static bool isDesktopIn(const Scene* scene);

    // The window the game shows in; nothing when headless. Not owned.
    void attachWindow(Window* window) { window_ = window; }
    Window* window() const { return window_; }
    bool headless() const { return window_ == nullptr; }

    // The game's screen in pixels: the 16:9 view of the window, or of the headless display.
    Vec2 screenSize() const;
    // The size the display has when there is no window (pictures of it are this size, with
    // bars around the view where it is not 16:9).
    Vec2 headlessScreenSize() const { return headlessSize_; }
    void setHeadlessScreenSize(Vec2 size) { headlessSize_ = size; }

    // Full screen (1920×1080) or windowed (1280×720); headless, only remembered. With a
    // window the answer is the window's own (a change it could not make is not claimed).
    void setFullScreen(bool fullScreen);
    bool fullScreen() const;
    // Full screen without a mode change, at the desktop's size; headless, only remembered.
    void setBorderless(bool borderless);
    bool borderless() const;
    // The window's size when not full screen (fitted to the screen); headless, only remembered.
    void setWindowedSize(Vec2 size);
    Vec2 windowedSize() const;
    // Present frames in step with the display; headless (and with software frames), only remembered.
    void setVsync(bool on);
    bool vsync() const { return vsync_; }
    // Hide and confine the pointer (battle) or free it; headless, only remembered.
    void setPointerCaptured(bool captured);
    bool pointerCaptured() const;

private:
    PlatformProfile profile_;
    Window* window_ = nullptr;
    Vec2 headlessSize_{1280, 720};
    // What headless runs remember.
    bool fullScreen_ = false;
    bool captured_ = false;
    bool borderless_ = false;
    Vec2 windowed_{1280, 720};
    bool vsync_ = true;
};

}  // namespace eng
