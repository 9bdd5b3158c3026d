#pragma once
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace danmu {

class fightControl;

// The run's end, lost or won: the arena torn down, the end screen a moment later with the
// reward paid and the records stored in one write, the screen revealed part by part, and its
// button back to the title behind the curtain. Once the end has begun nothing of the run goes
// on, and the end screen shows once per run. Handed the run; it holds nothing of its own.
class RunEnd {
public:
    explicit RunEnd(fightControl& run) : run_(run) {}

    // The run is lost: nothing frozen any more, the arena torn down, the end screen 0.5 s later.
    void lost();
    // The fourth stage boss fell: the arena torn down, the won end screen 2 s later.
    void won();
    // The end screen. A failure leaves it as far as it got, logged.
    void show(bool playerWin);
    // The run's base reward in beans: 30 a station and 5 a room less 35, in stage mode raised by
    // stepNum / 3 of itself (single precision, truncated toward zero).
    static int reward(const fightControl& run);
    // Back to the title behind the curtain; the battle scene goes.
    void back();

private:
    static eng::Routine lostScreen(eng::Ref<fightControl> run);
    static eng::Routine wonScreen(eng::Ref<fightControl> run);
    // The end screen's parts fading in one after another.
    static eng::Routine reveal(eng::Ref<fightControl> run, bool playerWin);

    fightControl& run_;
};

}  // namespace danmu
