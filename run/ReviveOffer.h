#pragma once

namespace danmu {

class fightControl;

// The creator's death and the one revive of a run, bought by watching an advert on phones: the
// offer is used up (and stored so at once) the moment it is made, and the game stands still
// while it asks. On the desktop, or once used, death is the lost end. Handed the run, whose
// isReborn it sets; it holds nothing of its own.
class ReviveOffer {
public:
    explicit ReviveOffer(fightControl& run) : run_(run) {}

    // The creator's self-esteem ran out: the offer, or the lost end.
    void creatorDied();
    // The answer to the offer: yes plays the advert (the tip "当前没有广告" and the lost end
    // when none is ready), no is the lost end.
    void answer(bool yes);
    // The revive itself: self-esteem up by its maximum, the creator free to move, the next
    // advert loaded.
    void grant();

private:
    fightControl& run_;
};

}  // namespace danmu
