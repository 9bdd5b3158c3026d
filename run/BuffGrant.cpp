#include "run/BuffGrant.h"

#include <stdexcept>

#include "combat/EffectCodes.h"
#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "run/buff.h"
#include "run/fightControl.h"

namespace danmu {

namespace {
// The flying card's times: the pop-up's growth, its rest and its shrink; the flight.
constexpr float kPopScale = 1.5f;
constexpr float kPopGrow = 0.5f;
constexpr float kPopRest = 0.5f;
constexpr float kShrink = 1.0f;
constexpr float kFlight = 1.0f;
}  // namespace

void BuffGrant::addToPack(std::vector<std::vector<int>>& pack, int id) {
    for (std::vector<int>& entry : pack)
        if (!entry.empty() && entry[0] == id) {
            entry.resize(2, 0);
            entry[1] += 1;
            return;
        }
    pack.push_back({id, 1});
}

eng::Node* BuffGrant::grant(EffectSide target, const danmu::buff& b, eng::Vec2 startPos, BuffFlight flight) {
    Tools& tools = run_.services();
    // The card, where the buff comes from.
    const eng::Node* templ = tools.loadTemplate("buff");
    if (!templ) throw std::runtime_error("addBuff: there is no template \"buff\"");
    eng::Node* card = tools.setAObject(templ, run_.node(), startPos);
    card->setWorldPosition(startPos);
    auto* face = card->getComponent<run::buff>();
    if (!face) throw std::runtime_error("addBuff: the template \"buff\" has no buff card");
    // A flying card takes no pointer.
    if (auto* hit = card->getComponent<eng::Image>()) hit->setRaycastTarget(false);
    if (auto* press = card->getComponent<eng::Button>()) press->setInteractable(false);

    // Into the pause button: shrinking at once, or popping up first.
    eng::TweenManager& tweens = run_.scene()->tweens();
    eng::Ref<eng::Node> goal = run_.hud().pauseButtonNode;
    if (flight == BuffFlight::Shrink) {
        tweens.scaleTo(*card, 0.0f, kShrink);
        run_.startRoutine(fly(card, goal, 0.0f, kFlight));
    } else {
        tweens.sequence(*card)
            .append(tweens.scaleTo(*card, kPopScale, kPopGrow))
            .appendInterval(kPopRest)
            .append(tweens.scaleTo(*card, 0.0f, kShrink));
        run_.startRoutine(fly(card, goal, kPopGrow + kPopRest, kPopGrow + kPopRest + kFlight));
    }

    // The enemy side: counted now, taken by every enemy placed from now on.
    if (target == EffectSide::Enemy) {
        face->initBuff(b, &run_, static_cast<int>(ShowType::Plain), false, 1);
        addToPack(run_.enemyBuffPack, b.id);
        return card;
    }
    // The creator: the card, the sound, the pack and the effect.
    face->initBuff(b, &run_, static_cast<int>(ShowType::Plain), true, 1);
    tools.playAudio(run_.node(), 1, "newBuff", false, run_.effectVolume());
    if (b.type == 0) addToPack(run_.buffPack, b.id);
    if (run_.playerNow && b.effect.size() >= 2) EffectCodes::applyToPlayer(*run_.playerNow, b.effect[0], b.effect[1]);
    return card;
}

eng::Routine BuffGrant::fly(eng::Ref<eng::Node> card, eng::Ref<eng::Node> goal, float delay, float life) {
    if (delay > 0.0f) co_await eng::wait(delay);
    if (!card) co_return;
    if (goal) card->scene()->tweens().moveWorld(*card, goal->worldPosition(), kFlight);
    co_await eng::wait(life - delay);
    if (card) card->destroy();
}

}  // namespace danmu
