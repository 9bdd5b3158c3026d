#pragma once
#include <string>

struct SDL_Window;

namespace danmu {

// How the program says it cannot start (a data folder it cannot make, no display, a save or
// content that stops the title): a start from a desktop menu has no terminal, so where a
// window was wanted the reason also comes in a message box, over the game's window when one
// is open. Anything that must stop the start goes through report().
//
// The box never stands in the way of tests or CI: there is none in --headless or --script runs
// (windowWanted false), none where SDL's video is on, or was asked for, a driver that shows
// nothing (SDL_VIDEODRIVER=dummy), and a box SDL cannot show is let go (SDL's own call returns
// at once where there is no display to put it on).
class StartFailure {
public:
    // The exit status of a start that failed.
    static constexpr int kStatus = 1;

    // Say why the game cannot start: on stderr and in the log, and in a message box where a
    // window was wanted. Gives kStatus, for the program to end with.
    static int report(const std::string& message, bool windowWanted, SDL_Window* over = nullptr);
    // The message box alone, for a reason already on stderr and in the log (the title's own
    // stop); waits for the player's OK. False where no box could be shown.
    static bool showBox(const std::string& message, SDL_Window* over = nullptr);
};

}  // namespace danmu
