#pragma once
#include "run/RunMode.h"

namespace danmu {

class startControl;

// The way from the title's start button into a run: the offer to continue an unfinished run
// (the store's "haveSave"), the chooser between stage and endless mode with the profile's
// progress in each, and the curtain under which the chosen run starts.
class ModeChooser {
public:
    explicit ModeChooser(startControl& title) : title_(title) {}

    // The start button: the offer to continue a saved run, or the chooser.
    void startButton();
    // The chooser, with the stage reached and the endless record.
    void show();
    void close();
    // Start a stage or endless run under the curtain, the chooser hidden.
    void choose(RunMode mode);

private:
    startControl& title_;
};

}  // namespace danmu
