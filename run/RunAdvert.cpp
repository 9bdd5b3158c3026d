#include "run/RunAdvert.h"

#include "engine/core/Scene.h"
#include "run/AdvertSlot.h"
#include "run/fightControl.h"

namespace danmu {

bool RunAdvert::play() {
    AdvertSlot slot = AdvertSlot::of(*run_.scene());
    if (!slot.ready()) return false;
    run_.services().takeFreeze(FreezeReason::Advert);
    muteMusic(true);
    slot.ads->play(slot.placement);
    slot.ads->setClosedListener(
        [self = eng::Ref<fightControl>(&run_)](const std::string& placement, const std::string& reward) {
            if (self) self->loadAd(placement, reward);
        });
    return true;
}

void RunAdvert::closed() {
    run_.services().releaseFreeze(FreezeReason::Advert);
    muteMusic(false);
    loadNext();
}

void RunAdvert::muteMusic(bool mute) {
    if (run_.commonBattleBgm) run_.commonBattleBgm->setMute(mute);
    if (run_.bossBattleBgm) run_.bossBattleBgm->setMute(mute);
}

void RunAdvert::loadNext() {
    if (AdvertSlot slot = AdvertSlot::of(*run_.scene())) slot.ads->load(slot.placement);
}

}  // namespace danmu
