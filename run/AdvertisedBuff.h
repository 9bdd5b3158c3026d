#pragma once
#include <functional>

namespace danmu {

class fightControl;

// The advertised start buff of a phone's new run: one buff of the common pool on a panel over the
// battle (template "adsBuff"), granted for watching an advert, or left for going on without it.
// What the panel calls once the player goes on is called exactly once. Handed the run, whose
// adsBuffPanel, adsBuffCallback and adsBuffId hold the open offer.
class AdvertisedBuff {
public:
    explicit AdvertisedBuff(fightControl& run) : run_(run) {}

    // Open the offer; callback is called when the player goes on without it or when the advert
    // starts (the buff is granted right after). Throws when the template lacks a part.
    void open(std::function<void()> callback);
    // Watch the advert: the tip "当前没有广告" and the offer stays when none is ready; otherwise
    // the panel goes, the run goes on and the buff's card flies to the pause button.
    void watch();
    // Go on without the buff.
    void next();

private:
    fightControl& run_;
};

}  // namespace danmu
