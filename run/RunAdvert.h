#pragma once
#include <string>

namespace danmu {

class fightControl;

// The rewarded advert as a run plays it (phones; the desktop has none): the game frozen and its
// battle music silent from the moment it starts until it closes, whatever way it closes, and
// the next advert loaded. Handed the run; it holds nothing of its own.
class RunAdvert {
public:
    explicit RunAdvert(fightControl& run) : run_(run) {}

    // Play the advert; false (nothing done) when none is ready.
    bool play();
    // The advert closed (normally or with an error): nothing stays frozen or silent because of
    // it, and the next one loads.
    void closed();
    // Silence both battle tracks, or let them be heard again.
    void muteMusic(bool mute);
    // Load the next advert, where the scene has a provider.
    void loadNext();

private:
    fightControl& run_;
};

}  // namespace danmu
