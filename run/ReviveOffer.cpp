#include "run/ReviveOffer.h"

#include "engine/core/Scene.h"
#include "engine/store/SaveStore.h"
#include "engine/store/StoreError.h"
#include "run/AdvertSlot.h"
#include "run/fightControl.h"
#include "run/RunAdvert.h"
#include "run/SaveReport.h"

namespace danmu {

namespace {

const char* const kReviveOffer = "观看广告可以复活1次，是否选择复活？";
}  // namespace

void ReviveOffer::creatorDied() {
    if (run_.ending()) return;
    // The touch sticks go.
    run_.hud().hideSticks();
    // No offer on the desktop, nor a second one in a run.
    if (run_.onDesktop() || run_.isReborn) {
        run_.toEndFalse();
        return;
    }
    // The offer: used up the moment it is made, and stored so at once.
    run_.isReborn = true;
    if (eng::Ref<RunHost>& host = run_.sc) {
        try {
            host->saveStore().set("isReborn", eng::SaveValue(true), SaveReport::failures(host));
        } catch (const eng::StoreError& e) {
            host->saveFailed(e.what());
        }
    }
    Tools& tools = run_.services();
    tools.takeFreeze(FreezeReason::ReviveOffer);
    eng::Ref<fightControl> self(&run_);
    tools.setADialog(run_.node(), kReviveOffer, {"是", "否"},
                     {[self] {
                          if (self) ReviveOffer(*self).answer(true);
                      },
                      [self] {
                          if (self) ReviveOffer(*self).answer(false);
                      }});
}

void ReviveOffer::answer(bool yes) {
    Tools& tools = run_.services();
    // The advert holds the game still in place of the offer until it closes.
    if (!yes || !RunAdvert(run_).play()) {
        if (yes) tools.showTips(AdvertSlot::kNoAdvertTip, run_.node());
        run_.toEndFalse();
        return;
    }
    tools.releaseFreeze(FreezeReason::ReviveOffer);
    // The revive is granted at once, not when the advert ends.
    grant();
}

void ReviveOffer::grant() {
    if (player* p = run_.playerNow.get()) {
        p->changeBlood(BloodChange::Heal, p->attr.bloodMax);
        p->moveState = true;
    }
    RunAdvert(run_).loadNext();
}

}  // namespace danmu
