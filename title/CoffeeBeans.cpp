// Coffee beans: spending and granting them, their counters, and the bean advert of the keycap panel.
#include "data/Settings.h"
#include "engine/ads/RewardedAds.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "title/startControl.h"
#include "ui/Freeze.h"

namespace danmu {

namespace {

constexpr int kAdvertsPerDay = 10;
constexpr int kAdvertBeans = 30;

const char* const kTooFewBeans = "咖啡豆不足";
const char* const kAdvertLimit = "今天已经看过10次广告了，明天再来吧！";
const char* const kNoAdvert = "当前没有广告";

}  // namespace

bool startControl::takeBeans(int num) {
    if (diamondNum < num) {
        tools->showTips(kTooFewBeans, node());
        return false;
    }
    diamondNum -= num;
    return true;
}

bool startControl::changeDiamond(int type, int num, bool show) {
    if (type == 0) {
        if (!takeBeans(num)) return false;
        save("diamond");
        renewDiamond();
        return true;
    }
    diamondNum += num;
    save("diamond");
    renewDiamond();
    if (!show) return true;
    const eng::Node* tmpl = tools->loadTemplate("getDiamond");
    if (!tmpl) return true;
    eng::Node* popUp = tools->setAObject(tmpl, node(), {0.0f, 0.0f});
    if (eng::Node* back = popUp->find("back")) {
        scene()->tweens().scaleTo(*back, 1.0f, 0.5f);
        if (eng::Node* label = back->find("num"))
            if (auto* text = label->getComponent<eng::Text>()) text->setText("+" + std::to_string(num));
    }
    if (auto* button = popUp->getComponent<eng::Button>()) {
        eng::Ref<eng::Node> handle(popUp);
        button->onClick().removeAllListeners();
        button->onClick().addListener([this, handle] {
            click();
            if (handle) handle->destroy();
        });
    }
    return true;
}

void startControl::renewDiamond() {
    const std::string shown = std::to_string(diamondNum);
    if (coinText) coinText->setText(shown);
    if (!upNode) return;
    if (eng::Node* label = upNode->find("coin/num"))
        if (auto* text = label->getComponent<eng::Text>()) text->setText(shown);
}

void startControl::adsDiamondButton() {
    if (adsDiamondTimes >= kAdvertsPerDay) {
        tools->showTips(kAdvertLimit, node());
        return;
    }
    eng::RewardedAds* ads = scene()->service<eng::RewardedAds>();
    const Settings* deploy = scene()->service<Settings>();
    const std::string placement = deploy ? deploy->adPlacement() : std::string();
    if (!ads || !ads->isReady(placement)) {
        tools->showTips(kNoAdvert, node());
        return;
    }
    // The game stands still and the title music is silent while the advert plays.
    tools->takeFreeze(FreezeReason::Advert);
    if (startBgm) startBgm->setMute(true);
    ads->play(placement);
    // The advert may outlive this title (a data folder moved under it): the close finds it gone.
    ads->setClosedListener([self = eng::Ref<startControl>(this)](const std::string& p, const std::string& reward) {
        if (self) self->actionForSdkRewardDidGiven(p, reward);
    });
    // The day's count rises when an advert starts, not when it pays.
    adsDiamondTimes += 1;
    save("adsDiamondTimes");
}

void startControl::actionForSdkRewardDidGiven(const std::string& placement, const std::string&) {
    // Whatever the advert reports, it is over: the game runs again before it pays.
    tools->releaseFreeze(FreezeReason::Advert);
    // Every close pays, an error's too: the player sat through what there was of it.
    changeDiamond(1, kAdvertBeans, true);
    if (startBgm) startBgm->setMute(false);
    if (eng::RewardedAds* ads = scene()->service<eng::RewardedAds>()) ads->load(placement);
}

}  // namespace danmu
