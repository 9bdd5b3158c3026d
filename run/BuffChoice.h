#pragma once
#include <cstddef>

namespace danmu {

class fightControl;

// The buff choice after every room: three cards, the first pick free, the second at the
// choice's price and the third at twice it (after the boss room its fixed three, all granted),
// the random events some cards hide, and leaving the choice for what follows the room. The run
// is saved once the choice is open, so a continued run shows it again. Handed the run, whose
// chooseBuffList, eventId and choiceView hold the open choice.
class BuffChoice {
public:
    explicit BuffChoice(fightControl& run) : run_(run) {}

    // Open the choice: type 0 draws three cards and their events, 1 shows the stored ones (a
    // continued run), at the free price.
    void open(int type);

private:
    // The card at position i taken (refused, and left, when its price cannot be paid).
    void takeCard(size_t i);
    // The event card at position i opened.
    void openEvent(size_t i);
    // The choice left: after the boss room every card is granted; then, behind the curtain,
    // what follows the room.
    void leave();

    fightControl& run_;
};

}  // namespace danmu
