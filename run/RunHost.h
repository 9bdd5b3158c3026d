#pragma once
#include <string>

#include "run/RunResult.h"

namespace eng {
class SaveStore;
}

namespace danmu {

class Tools;

// What a run needs of the screen that opened it (the title controller implements it): the
// profile's settings and tutorial progress, the save store, and word of the run's state.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The shared services of the game.
    virtual Tools& hostTools() = 0;
    // The store the run save and the profile are written to.
    virtual eng::SaveStore& saveStore() = 0;
    // The profile's music and effect volumes, 0 to 1.
    virtual float musicVolume() const = 0;
    virtual float effectVolume() const = 0;
    // The window losing the focus during a fight opens the pause menu (a setting, on by default).
    virtual bool pausesOnFocusLoss() const = 0;
    // The profile's tutorial progress, and moving it on (saved at once; it never goes back).
    virtual int tutorialStep() const = 0;
    virtual void advanceTutorial(int step) = 0;
    // A write of the run save failed with this reason: the run goes on, the player is told.
    virtual void saveFailed(const std::string& why) = 0;
    // The run save was written afresh (an open run to continue).
    virtual void runSaveWritten() = 0;
    // The run reports that it started (true) or ended (false).
    virtual void changeFightState(bool state) = 0;
    // The run has ended: pay its beans, raise the record it earned and clear the run save, all in
    // one write of the store (a game killed at any moment has paid and closed the run, or neither).
    virtual void recordRunEnd(const RunResult& result) = 0;
    // The run is leaving: the title's music comes back up to its volume.
    virtual void restoreTitleMusic() = 0;
};

}  // namespace danmu
