#include "run/RandomEvent.h"

#include <exception>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "run/fightControl.h"

namespace danmu {

namespace {

// What an answer costs, by the code of its first pair.
enum class EventPrice : int {
    None = 0,
    SelfEsteem = 1,
    MaxSelfEsteem = 2,
    Likes = 3,
    EnemyBuff = 4,
    Refused = 5,
    EnemyPoolBuff = 6,
};

// What an answer gives, by the code of its second pair.
enum class EventReward : int {
    None = 0,
    Heal = 1,
    MaxSelfEsteem = 2,
    Likes = 3,
    Buff = 4,
    PoolBuff = 6,
    RandomHeal = 7,
    RandomLikes = 8,
};

// The whole share of base self-esteem b a percentage stands for, in single precision.
int share(int v, int b) { return static_cast<int>(static_cast<float>(v) / 100.0f * static_cast<float>(b)); }

}  // namespace

std::string RandomEvent::text(const danmu::events& e, int b) {
    if (e.effect.empty() || e.effect[0].empty() || e.effect[0][0].size() < 2) return e.des;
    const std::vector<std::vector<int>>& first = e.effect[0];
    const int price = first[0][1];
    if (first.size() < 2 || first[1].size() < 2)
        return Tools::changeString(e.des, {"{0}", "{1}"}, {std::to_string(price), std::to_string(share(price, b))});
    const int reward = first[1][1];
    return Tools::changeString(e.des, {"{0}", "{1}", "{10}", "{11}"},
                               {std::to_string(price), std::to_string(share(price, b)), std::to_string(reward),
                                std::to_string(share(reward, b))});
}

void RandomEvent::show(int id) {
    Tools& tools = run_.services();
    // The pointer is free while a choice is open.
    run_.changeCursorState(true);
    // The event's record, and the base self-esteem its percentages are shares of.
    const danmu::events& e = tools.eventsConfig.at(id);
    const int b = run_.playerNow ? run_.playerNow->attr.bloodMaxBase : 0;
    // One callback per answer: the click, then that answer's price and reward.
    std::vector<Tools::dialogCallback> answers;
    eng::Ref<fightControl> self(&run_);
    for (size_t k = 0; k < e.effect.size() && k < e.chooseDes.size(); ++k)
        answers.push_back([self, choice = e.effect[k]] {
            if (!self) return;
            self->tools->playAudio(self->node(), 1, "click", false, self->effectVolume());
            try {
                RandomEvent(*self).apply(choice);
            } catch (const std::exception& failure) {
                // What was applied before the failure stays.
                eng::Log::error(std::string("random event: applying an answer: ") + failure.what());
            }
        });
    std::vector<std::string> labels(e.chooseDes.begin(), e.chooseDes.begin() + static_cast<long>(answers.size()));
    tools.setADialog(run_.node(), text(e, b), std::move(labels), std::move(answers));
}

void RandomEvent::apply(const std::vector<std::vector<int>>& choice) {
    if (!run_.playerNow || choice.empty() || choice[0].size() < 2) return;
    Tools& tools = run_.services();
    player& p = *run_.playerNow;
    const bool hasReward = choice.size() > 1 && choice[1].size() >= 2;
    const eng::Vec2 screen = run_.scene()->screenSize();
    const eng::Vec2 centre{static_cast<float>(static_cast<int>(screen.x) / 2),
                           static_cast<float>(static_cast<int>(screen.y) / 2)};
    eng::Random& random = run_.scene()->random();

    // The price.
    const int v = choice[0][1];
    switch (static_cast<EventPrice>(choice[0][0])) {
        case EventPrice::None: break;
        case EventPrice::SelfEsteem: p.changeBlood(BloodChange::Damage, share(v, p.attr.bloodMaxBase)); break;
        case EventPrice::MaxSelfEsteem: p.changeBlood(BloodChange::LowerMax, share(v, p.attr.bloodMaxBase)); break;
        case EventPrice::Likes:
            // Which likes price it is depends on the reward: none takes them down to 0 at worst.
            if (!hasReward) return;
            if (choice[1][0] == static_cast<int>(EventReward::None)) {
                run_.changeLike(LikeChange::Lose, v);
                return;
            }
            if (!run_.changeLike(LikeChange::Spend, v)) return;
            break;
        case EventPrice::EnemyBuff:
            run_.addBuff(EffectSide::Enemy, tools.buffConfig.at(v), centre, BuffFlight::PopUp);
            break;
        case EventPrice::EnemyPoolBuff:
            run_.addBuff(EffectSide::Enemy,
                         tools.buffConfig.at(random.pick(std::span<const int>(tools.constRow().badBuffPool))), centre,
                         BuffFlight::PopUp);
            break;
        case EventPrice::Refused:
        default: return;
    }
    // A price that killed ends it.
    if (p.attr.bloodNow <= 0 || !hasReward) return;

    // The reward.
    const int r = choice[1][1];
    switch (static_cast<EventReward>(choice[1][0])) {
        case EventReward::Heal: p.changeBlood(BloodChange::Heal, share(r, p.attr.bloodMaxBase)); break;
        case EventReward::MaxSelfEsteem: p.changeBlood(BloodChange::RaiseMax, share(r, p.attr.bloodMaxBase)); break;
        case EventReward::Likes: run_.changeLike(LikeChange::Gain, r); break;
        case EventReward::Buff:
            run_.addBuff(EffectSide::Player, tools.buffConfig.at(r), centre, BuffFlight::PopUp);
            break;
        case EventReward::PoolBuff:
            run_.addBuff(EffectSide::Player,
                         tools.buffConfig.at(random.pick(std::span<const int>(tools.constRow().commonBuffPool))),
                         centre, BuffFlight::PopUp);
            break;
        case EventReward::RandomHeal: {
            const int x = share(r, p.attr.bloodMaxBase);
            p.changeBlood(BloodChange::Heal, x > 0 ? random.below(x) : 0);
            break;
        }
        case EventReward::RandomLikes: run_.changeLike(LikeChange::Gain, r > 0 ? random.below(r) : 0); break;
        case EventReward::None:
        default: break;
    }
}

}  // namespace danmu
