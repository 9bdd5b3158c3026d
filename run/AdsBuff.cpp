// The run controller's advertised start buff: a phone's new run offers one buff of the common
// pool for watching an advert.
#include <span>
#include <stdexcept>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "run/AdvertSlot.h"
#include "run/buff.h"
#include "run/fightControl.h"

namespace danmu {

void fightControl::adsBuff(adsBuffCall callback) {
    // The offer's panel over the battle, and what it calls once the player goes on.
    const eng::Node* templ = tools->loadTemplate("adsBuff");
    if (!templ) throw std::runtime_error("there is no template \"adsBuff\"");
    eng::Node* panel = tools->setAObject(templ, hud_.mask ? hud_.mask.get() : node(), {0.0f, 0.0f});
    adsBuffPanel = panel;
    adsBuffCallback = std::move(callback);
    // The buff on offer: one of the common pool.
    const std::vector<int>& pool = tools->constRow().commonBuffPool;
    if (pool.empty()) throw std::runtime_error("adsBuff: the common buff pool is empty");
    adsBuffId = scene()->random().pick(std::span<const int>(pool));
    // Its card, the creator's side, at count 1.
    eng::Node* cardNode = panel->find("buff");
    auto* card = cardNode ? cardNode->getComponent<run::buff>() : nullptr;
    if (!card) throw std::runtime_error("the template \"adsBuff\" has no buff card \"buff\"");
    card->initBuff(tools->buffConfig.at(adsBuffId), this, static_cast<int>(ShowType::Plain), true, 1);
    // Neither button plays the click.
    eng::Ref<fightControl> self(this);
    struct Choice {
        const char* path;
        void (fightControl::*press)();
    };
    for (const Choice& c : {Choice{"watch", &fightControl::adsBuffWatch}, Choice{"next", &fightControl::adsBuffNext}}) {
        eng::Node* n = panel->find(c.path);
        auto* button = n ? n->getComponent<eng::Button>() : nullptr;
        if (!button) throw std::runtime_error(std::string("the template \"adsBuff\" has no button ") + c.path);
        button->onClick().removeAllListeners();
        button->onClick().addListener([self, press = c.press] {
            if (self) (self.get()->*press)();
        });
    }
}

void fightControl::adsBuffWatch() {
    if (!adsBuffPanel) return;
    // The game stands still and silent until the advert closes.
    if (!playRewardAdvert()) {
        tools->showTips(AdvertSlot::kNoAdvertTip, node());
        return;
    }
    // The reward at once: the panel goes, the run goes on, and the card flies to the pause button.
    eng::Node* card = adsBuffPanel->find("buff");
    const eng::Vec2 from = card ? card->worldPosition() : adsBuffPanel->worldPosition();
    adsBuffPanel->destroy();
    adsBuffPanel.reset();
    adsBuffCall callback = std::exchange(adsBuffCallback, {});
    if (callback) callback();
    addBuff(EffectSide::Player, tools->buffConfig.at(adsBuffId), from, BuffFlight::Shrink);
}

void fightControl::adsBuffNext() {
    if (!adsBuffPanel) return;
    adsBuffPanel->destroy();
    adsBuffPanel.reset();
    adsBuffCall callback = std::exchange(adsBuffCallback, {});
    if (callback) callback();
}

}  // namespace danmu
