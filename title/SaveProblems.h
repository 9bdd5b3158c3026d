#pragma once
#include <functional>

namespace danmu {

class startControl;

// What the title tells the player about the save's copies at start-up. A copy that failed and
// was moved aside (the save restored from its backup, only the backup bad, or nothing left to
// load) is told once in a dialog and logged. Copies that do not open with this build's password
// are touched by nothing: the player is asked whether to move them aside and start a new profile
// or to quit.
class SaveProblems {
public:
    // Tell what opening the store found, when it needs the player's attention.
    static void report(startControl& title);
    // The copies do not open with this password: log it and offer a new profile (startNew runs on
    // the player's word) or quitting (the title's quitRequested).
    static void offerNewProfile(startControl& title, std::function<void()> startNew);
};

}  // namespace danmu
