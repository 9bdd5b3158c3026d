#pragma once
#include <string_view>

namespace eng {

// Which of SDL's video drivers the game's window is on, and whether anyone can see it.
//
// SDL has two drivers that draw nowhere a player can see: "offscreen" and "dummy". Tests and
// CI ask for them by name (SDL_VIDEODRIVER=dummy), and then they are what was wanted. Without
// a display (no DISPLAY, no Wayland), SDL 2.26 falls back on "offscreen" by itself, and a
// window opened there would be a game nobody sees that never ends: that is no display.
//
// The names asked for are SDL's video driver hint, which SDL_VIDEODRIVER sets too: one name
// or a comma-separated list SDL tries in turn, matched without regard to case.
class VideoDriver {
public:
    // Whether a driver of this name draws nowhere a player can see.
    static bool showsNothing(std::string_view driver);
    // Whether the names asked for (null or empty for none) include this driver.
    static bool asked(std::string_view driver, const char* names);
    // SDL's video started on a driver that shows nothing without being asked for it.
    static bool fellBack(std::string_view current, const char* names);
    // The names asked for now (SDL_VIDEODRIVER or the hint set in code); null for none.
    static const char* askedNow();
    // Whether a message box could be seen now: not where the driver SDL's video is on, or one
    // asked for, shows nothing (tests and CI, where a box must never wait for a click).
    static bool boxCanShow();
};

}  // namespace eng
