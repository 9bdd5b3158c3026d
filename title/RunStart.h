#pragma once
#include <vector>

#include "run/RunMode.h"

namespace danmu {

class fightControl;
class startControl;

// The start of a run from the title: the battle scene made from the template "mainGame" under
// the title and its run controller started, the title in its fight state (fightState set, its
// music faded out). A run that cannot start leaves nothing half-built behind: the title is as
// it was, and a saved run that does not open is given up, with a word to the player.
class RunStart {
public:
    // Start a run of this mode at the profile's stage, with the bonuses of the owned keycaps
    // (kept in the title's baseNum).
    static void load(startControl& title, RunMode mode);
    // Start a run of this mode at this stage with these keycap bonuses; null, and the title as it
    // was, when the template is broken or the run cannot start.
    static fightControl* open(startControl& title, RunMode mode, int stage, const std::vector<int>& bonuses);
};

}  // namespace danmu
