// The creator's death and its one revive of a run, bought by watching an advert on phones.
#include "data/Settings.h"
#include "engine/ads/RewardedAds.h"
#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "run/fightControl.h"

namespace danmu {

namespace {

const char* const kReviveOffer = "观看广告可以复活1次，是否选择复活？";
const char* const kNoAdvert = "当前没有广告";

// The advert provider and the placement every advert of the game plays, when the scene has both.
struct AdvertSlot {
    eng::RewardedAds* ads = nullptr;
    std::string placement;
    explicit operator bool() const { return ads != nullptr; }
};

AdvertSlot advertSlot(eng::Scene& scene) {
    AdvertSlot slot;
    slot.ads = scene.service<eng::RewardedAds>();
    if (const Settings* deploy = scene.service<Settings>()) slot.placement = deploy->adPlacement();
    return slot;
}

void muteBattleMusic(fightControl& fc, bool mute) {
    if (fc.commonBattleBgm) fc.commonBattleBgm->setMute(mute);
    if (fc.bossBattleBgm) fc.bossBattleBgm->setMute(mute);
}

}  // namespace

void fightControl::goDie() {
    if (ending_) return;
    // 1.
    if (rocker1) rocker1->setActive(false);
    if (rocker2) rocker2->setActive(false);
    // 2. No offer on the desktop, nor a second one in a run.
    if (onDesktop() || isReborn) {
        toEndFalse();
        return;
    }
    // 3. The offer: used up the moment it is made, and stored so at once.
    isReborn = true;
    if (sc) {
        try {
            sc->saveStore().set("isReborn", eng::SaveValue(true));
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
    AdvertSlot slot = advertSlot(*scene());
    if (!yes || !slot || !slot.ads->isReady(slot.placement)) {
        if (yes) tools->showTips(kNoAdvert, node());
        toEndFalse();
        return;
    }
    // The advert holds the game still in place of the offer until it closes.
    tools->takeFreeze(FreezeReason::Advert);
    tools->releaseFreeze(FreezeReason::ReviveOffer);
    muteBattleMusic(*this, true);
    slot.ads->play(slot.placement);
    slot.ads->setClosedListener([self = eng::Ref<fightControl>(this)](const std::string& placement,
                                                                      const std::string& reward) {
        if (self) self->loadAd(placement, reward);
    });
    // The revive is granted at once, not when the advert ends.
    actionForSdkRewardDidGiven();
}

void fightControl::actionForSdkRewardDidGiven() {
    if (playerNow) {
        playerNow->changeBlood(BloodChange::Heal, playerNow->attr.bloodMax);
        playerNow->moveState = true;
    }
    if (AdvertSlot slot = advertSlot(*scene())) slot.ads->load(slot.placement);
}

void fightControl::loadAd(const std::string&, const std::string&) {
    // Whatever the advert reports, a normal close or an error, it is over: nothing stays frozen
    // or silent because of it.
    tools->releaseFreeze(FreezeReason::Advert);
    muteBattleMusic(*this, false);
    if (AdvertSlot slot = advertSlot(*scene())) slot.ads->load(slot.placement);
}

}  // namespace danmu
