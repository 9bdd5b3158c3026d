#include "title/CoffeeBeans.h"

#include <string>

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

const char* const kTooFewBeans = "咖啡豆不足";
const char* const kNoAdvert = "当前没有广告";

}  // namespace

bool CoffeeBeans::take(int num) {
    if (title_.diamondNum < num) {
        title_.tools->showTips(kTooFewBeans, title_.node());
        return false;
    }
    title_.diamondNum -= num;
    return true;
}

bool CoffeeBeans::change(Change how, int num, bool show) {
    if (how == Change::Spend) {
        if (!take(num)) return false;
        title_.save("diamond");
        renew();
        return true;
    }
    title_.diamondNum += num;
    title_.save("diamond");
    renew();
    if (!show) return true;
    Tools& tools = *title_.tools;
    const eng::Node* tmpl = tools.loadTemplate("getDiamond");
    if (!tmpl) return true;
    eng::Node* popUp = tools.setAObject(tmpl, title_.node(), {0.0f, 0.0f});
    if (eng::Node* back = popUp->find("back")) {
        title_.scene()->tweens().scaleTo(*back, 1.0f, 0.5f);
        if (eng::Node* label = back->find("num"))
            if (auto* text = label->getComponent<eng::Text>()) text->setText("+" + std::to_string(num));
    }
    if (auto* button = popUp->getComponent<eng::Button>()) {
        eng::Ref<eng::Node> handle(popUp);
        button->onClick().removeAllListeners();
        // The click outlives this view: it reaches the title itself.
        button->onClick().addListener([title = &title_, handle] {
            title->click();
            if (handle) handle->destroy();
        });
    }
    return true;
}

void CoffeeBeans::renew() {
    const std::string shown = std::to_string(title_.diamondNum);
    if (title_.coinText) title_.coinText->setText(shown);
    if (!title_.upNode) return;
    if (eng::Node* label = title_.upNode->find("coin/num"))
        if (auto* text = label->getComponent<eng::Text>()) text->setText(shown);
}

void CoffeeBeans::advertButton() {
    if (title_.adsDiamondTimes >= kAdvertsPerDay) {
        title_.tools->showTips("今天已经看过" + std::to_string(kAdvertsPerDay) + "次广告了，明天再来吧！",
                               title_.node());
        return;
    }
    eng::Scene& scene = *title_.scene();
    eng::RewardedAds* ads = scene.service<eng::RewardedAds>();
    const Settings* deploy = scene.service<Settings>();
    const std::string placement = deploy ? deploy->adPlacement() : std::string();
    if (!ads || !ads->isReady(placement)) {
        title_.tools->showTips(kNoAdvert, title_.node());
        return;
    }
    // The game stands still and the title music is silent while the advert plays.
    title_.tools->takeFreeze(FreezeReason::Advert);
    if (title_.startBgm) title_.startBgm->setMute(true);
    ads->play(placement);
    // The advert may outlive this title (a data folder moved under it): the close finds it gone.
    ads->setClosedListener([self = eng::Ref<startControl>(&title_)](const std::string& p, const std::string& reward) {
        if (self) self->actionForSdkRewardDidGiven(p, reward);
    });
    // The day's count rises when an advert starts, not when it pays.
    title_.adsDiamondTimes += 1;
    title_.save("adsDiamondTimes");
}

void CoffeeBeans::advertClosed(const std::string& placement) {
    // Whatever the advert reports, it is over: the game runs again before it pays.
    title_.tools->releaseFreeze(FreezeReason::Advert);
    // Every close pays, an error's too: the player sat through what there was of it.
    change(Change::Grant, kAdvertBeans, true);
    if (title_.startBgm) title_.startBgm->setMute(false);
    if (eng::RewardedAds* ads = title_.scene()->service<eng::RewardedAds>()) ads->load(placement);
}

void CoffeeBeans::newDay() { title_.adsDiamondTimes = 0; }

}  // namespace danmu
