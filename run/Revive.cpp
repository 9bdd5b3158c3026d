// The creator's death and its one revive of a run, bought by watching an advert on phones.
#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "run/AdvertSlot.h"
#include "run/SaveReport.h"
#include "run/fightControl.h"

namespace danmu {

namespace {

const char* const kReviveOffer = "观看广告可以复活1次，是否选择复活？";
}  // namespace

void fightControl::goDie() {
    if (ending_) return;
    // The touch sticks go.
    hud_.hideSticks();
    // No offer on the desktop, nor a second one in a run.
    if (onDesktop() || isReborn) {
        toEndFalse();
        return;
    }
    // The offer: used up the moment it is made, and stored so at once.
    isReborn = true;
    if (sc) {
        try {
            sc->saveStore().set("isReborn", eng::SaveValue(true), SaveReport::failures(sc));
        } catch (const eng::StoreError& e) {
            sc->saveFailed(e.what());
        }
    }
    tools->takeFreeze(FreezeReason::ReviveOffer);
    eng::Ref<fightControl> self(this);
    tools->setADialog(node(), kReviveOffer, {"是", "否"},
                      {[self] {
                           if (self) self->reviveAnswer(true);
                       },
                       [self] {
                           if (self) self->reviveAnswer(false);
                       }});
}

void fightControl::reviveAnswer(bool yes) {
    // The advert holds the game still in place of the offer until it closes.
    if (!yes || !playRewardAdvert()) {
        if (yes) tools->showTips(AdvertSlot::kNoAdvertTip, node());
        toEndFalse();
        return;
    }
    tools->releaseFreeze(FreezeReason::ReviveOffer);
    // The revive is granted at once, not when the advert ends.
    actionForSdkRewardDidGiven();
}

bool fightControl::playRewardAdvert() {
    AdvertSlot slot = AdvertSlot::of(*scene());
    if (!slot.ready()) return false;
    tools->takeFreeze(FreezeReason::Advert);
    muteBattleMusic(true);
    slot.ads->play(slot.placement);
    slot.ads->setClosedListener(
        [self = eng::Ref<fightControl>(this)](const std::string& placement, const std::string& reward) {
            if (self) self->loadAd(placement, reward);
        });
    return true;
}

void fightControl::actionForSdkRewardDidGiven() {
    if (playerNow) {
        playerNow->changeBlood(BloodChange::Heal, playerNow->attr.bloodMax);
        playerNow->moveState = true;
    }
    if (AdvertSlot slot = AdvertSlot::of(*scene())) slot.ads->load(slot.placement);
}

void fightControl::muteBattleMusic(bool mute) {
    if (commonBattleBgm) commonBattleBgm->setMute(mute);
    if (bossBattleBgm) bossBattleBgm->setMute(mute);
}

void fightControl::loadAd(const std::string&, const std::string&) {
    // Whatever the advert reports, a normal close or an error, it is over: nothing stays frozen
    // or silent because of it.
    tools->releaseFreeze(FreezeReason::Advert);
    muteBattleMusic(false);
    if (AdvertSlot slot = AdvertSlot::of(*scene())) slot.ads->load(slot.placement);
}

}  // namespace danmu
