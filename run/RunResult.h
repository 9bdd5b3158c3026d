#pragma once

namespace danmu {

// What a finished run leaves in the profile.
struct RunResult {
    // The coffee beans it pays.
    int reward = 0;
    // A won stage-mode run raises the stage number by one.
    bool won = false;
    // A lost endless run raises the endless record to the station it reached, if higher.
    bool endless = false;
    int station = 0;
};

}  // namespace danmu
