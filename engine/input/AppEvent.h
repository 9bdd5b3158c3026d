#pragma once
#include "engine/core/Vec2.h"

namespace eng {

// What the window tells the app, besides the player's input.
enum class AppEventType {
    Quit,                 // the window was closed or the system asks the game to end
    FocusLost,            // the window lost the keyboard focus (held keys and touches are released)
    FocusGained,          // the window has the focus again
    Resized,              // the game's screen has a new size (full screen switched, display changed)
    WillEnterBackground,  // a phone is about to put the app in the background (and may end it there)
};

// One window event for the app.
struct AppEvent {
    AppEventType type = AppEventType::Quit;
    // For Resized: the new screen size in pixels (the 16:9 view).
    Vec2 screenSize;
};

}  // namespace eng
