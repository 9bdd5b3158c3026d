#include "run/AdvertisedBuff.h"

#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "run/AdvertSlot.h"
#include "run/buff.h"
#include "run/fightControl.h"
#include "run/RunAdvert.h"

namespace danmu {

void AdvertisedBuff::open(std::function<void()> callback) {
    Tools& tools = run_.services();
    // The offer's panel over the battle, and what it calls once the player goes on.
    const eng::Node* templ = tools.loadTemplate("adsBuff");
    if (!templ) throw std::runtime_error("there is no template \"adsBuff\"");
    const eng::Ref<eng::Node>& mask = run_.hud().mask;
    eng::Node* panel = tools.setAObject(templ, mask ? mask.get() : run_.node(), {0.0f, 0.0f});
    run_.adsBuffPanel = panel;
    run_.adsBuffCallback = std::move(callback);
    // The buff on offer: one of the common pool.
    const std::vector<int>& pool = tools.constRow().commonBuffPool;
    if (pool.empty()) throw std::runtime_error("adsBuff: the common buff pool is empty");
    run_.adsBuffId = run_.scene()->random().pick(std::span<const int>(pool));
    // Its card, the creator's side, at count 1.
    eng::Node* cardNode = panel->find("buff");
    auto* card = cardNode ? cardNode->getComponent<run::buff>() : nullptr;
    if (!card) throw std::runtime_error("the template \"adsBuff\" has no buff card \"buff\"");
    card->initBuff(tools.buffConfig.at(run_.adsBuffId), &run_, static_cast<int>(ShowType::Plain), true, 1);
    // Neither button plays the click.
    eng::Ref<fightControl> self(&run_);
    struct Choice {
        const char* path;
        void (AdvertisedBuff::*press)();
    };
    for (const Choice& c : {Choice{"watch", &AdvertisedBuff::watch}, Choice{"next", &AdvertisedBuff::next}}) {
        eng::Node* n = panel->find(c.path);
        auto* button = n ? n->getComponent<eng::Button>() : nullptr;
        if (!button) throw std::runtime_error(std::string("the template \"adsBuff\" has no button ") + c.path);
        button->onClick().removeAllListeners();
        button->onClick().addListener([self, press = c.press] {
            if (!self) return;
            AdvertisedBuff offer(*self);
            (offer.*press)();
        });
    }
}

void AdvertisedBuff::watch() {
    eng::Ref<eng::Node>& panel = run_.adsBuffPanel;
    if (!panel) return;
    Tools& tools = run_.services();
    // The game stands still and silent until the advert closes.
    if (!RunAdvert(run_).play()) {
        tools.showTips(AdvertSlot::kNoAdvertTip, run_.node());
        return;
    }
    // The reward at once: the panel goes, the run goes on, and the card flies to the pause button.
    eng::Node* card = panel->find("buff");
    const eng::Vec2 from = card ? card->worldPosition() : panel->worldPosition();
    panel->destroy();
    panel.reset();
    std::function<void()> callback = std::exchange(run_.adsBuffCallback, {});
    if (callback) callback();
    run_.addBuff(EffectSide::Player, tools.buffConfig.at(run_.adsBuffId), from, BuffFlight::Shrink);
}

void AdvertisedBuff::next() {
    eng::Ref<eng::Node>& panel = run_.adsBuffPanel;
    if (!panel) return;
    panel->destroy();
    panel.reset();
    std::function<void()> callback = std::exchange(run_.adsBuffCallback, {});
    if (callback) callback();
}

}  // namespace danmu
