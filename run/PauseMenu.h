#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace danmu {

class fightControl;

// The run's pause menu (template "buffPackNode"): what opens it each frame (Esc, a pad's Start
// or a pad pulled out, and during a fight the window losing the focus), the menu built over five
// physics steps with both sides' kept buffs, the game frozen with the last step, its three
// buttons (give up, continue, save and quit) and the keys that move between them. Handed the
// run, whose pauseMenu, pauseState and pauseFocus hold the open menu.
class PauseMenu {
public:
    explicit PauseMenu(fightControl& run) : run_(run) {}

    // The run's frame: the open menu answers the keys, otherwise a pause asked for opens it.
    void onFrame();
    // Open the menu; false when it does not open: before the tutorial's battle chain is done,
    // while a menu is open, once the run is ending, while a tutorial step is shown, or while
    // something else (a revive offer, an advert) holds the game.
    bool open();

private:
    // The menu's steps, one after each physics step; the freeze comes with the last.
    static eng::Routine build(eng::Ref<fightControl> self, eng::Ref<eng::Node> menu);
    // One side's panel of the menu: its kept buffs as stack cards in the scrolling row.
    void fillPackView(eng::Node& menu, const std::string& view, const std::string& none,
                      const std::vector<std::vector<int>>& pack, bool self);
    // The keys of the open menu: the scene's focus on its buttons (arrows, Enter, the pad's
    // d-pad and A), and Tab and WASD moving it, Space pressing.
    void keys();
    // The buttons: give the run up (no continuation, no reward), close the menu, or go back to
    // the title keeping the run save of the last buff choice.
    void giveUp();
    void resume();
    void saveQuit();

    fightControl& run_;
};

}  // namespace danmu
