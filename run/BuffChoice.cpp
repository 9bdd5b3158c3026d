#include "run/BuffChoice.h"

#include <functional>
#include <span>
#include <stdexcept>
#include <string>

#include "data/GuideEffect.h"
#include "data/RunRules.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "run/buff.h"
#include "run/fightControl.h"
#include "run/PanelPiece.h"
#include "run/RoomFlow.h"

namespace danmu {

namespace {

// The boss room's three buffs, by position.
constexpr auto kBossRoomBuffs = RunRules::kBossRoomBuffs;
// A card's chance in a hundred to hide an event.
constexpr int kEventChance = 50;
// Where the pieces of the choice stand (interface units, from the run controller's centre).
constexpr float kCardStep = 280.0f;
constexpr float kCardsY = 70.0f;
constexpr eng::Vec2 kTitleAt{0.0f, 250.0f};
constexpr eng::Vec2 kButtonAt{0.0f, -140.0f};

eng::Vec2 cardAt(size_t i) { return {-kCardStep + kCardStep * static_cast<float>(i), kCardsY}; }

void destroyIfAlive(eng::Ref<eng::Node>& n) {
    if (n) n->destroy();
    n.reset();
}

}  // namespace

void BuffChoice::open(int type) {
    Tools& tools = run_.services();
    // The tutorial's buff chain points at the cards, so it starts once they lie (at the end).
    // The fight is over until the next room starts.
    run_.isInBattle = false;
    const bool afterBoss = run_.isBossRoom();
    // A new draw, or the stored one of a continued run.
    if (type == 0) {
        eng::Random& random = run_.scene()->random();
        const std::vector<int>& pool = tools.constRow().commonBuffPool;
        const int eventCount = static_cast<int>(tools.eventsConfig.size());
        for (size_t i = 0; i < 3; ++i) {
            run_.chooseBuffList[i] = afterBoss ? kBossRoomBuffs[i] : random.pick(std::span<const int>(pool));
            const bool hidesEvent = random.rangeInt(0, 99) < kEventChance;
            run_.eventId[i] = hidesEvent && eventCount > 0 ? random.rangeInt(0, eventCount - 1) : -1;
        }
    }
    run_.chooseBuffList.resize(3, 0);
    run_.eventId.resize(3, -1);
    eng::Ref<fightControl> self(&run_);
    // The event cards, under where the buff cards will lie.
    for (size_t i = 0; i < 3; ++i)
        if (run_.eventId[i] != -1 && tools.eventsConfig.count(run_.eventId[i]))
            run_.choiceView.events[i] = PanelPiece::place(tools, *run_.node(), "event", cardAt(i), [self, i] {
                if (self) BuffChoice(*self).openEvent(i);
            });
    // The battle's figure and sticks go; the pointer is free.
    run_.changeCursorState(true);
    if (run_.playerNode) run_.playerNode->setActive(false);
    run_.hud().hideSticks();
    // The heading: every card granted after a boss, otherwise one to pick.
    eng::Node* title = PanelPiece::place(tools, *run_.node(), "title", kTitleAt, {});
    if (auto* text = title->getComponent<eng::Text>())
        text->setText(afterBoss ? "恭喜获得以下全部增益！" : "选择增益效果获得");
    run_.choiceView.title = title;
    // The cards.
    for (size_t i = 0; i < 3; ++i) {
        eng::Node* card = PanelPiece::place(
            tools, *run_.node(), "buff", cardAt(i), afterBoss ? std::function<void()>{} : [self, i] {
                if (self) BuffChoice(*self).takeCard(i);
            });
        auto* face = card->getComponent<run::buff>();
        if (!face) throw std::runtime_error("chooseAbuff: the template \"buff\" has no buff card");
        face->initBuff(tools.buffConfig.at(run_.chooseBuffList[i]), &run_,
                       static_cast<int>(afterBoss ? ShowType::Plain : ShowType::FreePick), true, 1);
        run_.choiceView.cards[i] = card;
    }
    // The button that leaves the choice.
    eng::Node* button = PanelPiece::place(tools, *run_.node(), "button", kButtonAt, [self] {
        if (self) BuffChoice(*self).leave();
    });
    if (auto* text = button->getComponent<eng::Text>() ? button->getComponent<eng::Text>()
                                                       : button->getComponentInChildren<eng::Text>())
        text->setText(afterBoss ? "我全都要！" : "继续");
    run_.choiceView.button = button;
    // A run continued from here shows this choice again.
    run_.saveFightData();
    // The first choice of a profile teaches the choice.
    if (run_.sc && run_.sc->tutorialStep() == GuideProgress::kBattleDone) tools.goGuide(GuideChain::kBuff);
}

void BuffChoice::takeCard(size_t i) {
    Tools& tools = run_.services();
    eng::Ref<eng::Node>& card = run_.choiceView.cards.at(i);
    if (!card) return;
    auto* face = card->getComponent<run::buff>();
    if (!face) return;
    // The click of the card.
    tools.playAudio(run_.node(), 1, "click", false, run_.effectVolume());
    // Free, then the price, then twice the price; a refused payment leaves the card.
    const int times = face->chooseTimes;
    if (times >= 1 && !run_.changeLike(LikeChange::Spend, times == 1 ? run_.buffPrice : 2 * run_.buffPrice)) return;
    run_.addBuff(EffectSide::Player, tools.buffConfig.at(run_.chooseBuffList.at(i)), card->worldPosition(),
                 BuffFlight::Shrink);
    if (times <= 1) {
        const ShowType next = times == 0 ? ShowType::SecondPick : ShowType::ThirdPick;
        for (size_t k = 0; k < run_.choiceView.cards.size(); ++k)
            if (k != i && run_.choiceView.cards[k])
                if (auto* other = run_.choiceView.cards[k]->getComponent<run::buff>())
                    other->initBuff(*other, &run_, static_cast<int>(next), true, 1);
    }
    // The event under it, if any, lies open.
    destroyIfAlive(card);
}

void BuffChoice::openEvent(size_t i) {
    Tools& tools = run_.services();
    eng::Ref<eng::Node>& card = run_.choiceView.events.at(i);
    if (!card) return;
    tools.playAudio(run_.node(), 1, "click", false, run_.effectVolume());
    destroyIfAlive(card);
    run_.showEvent(run_.eventId.at(i));
}

void BuffChoice::leave() {
    Tools& tools = run_.services();
    // The click of the button.
    tools.playAudio(run_.node(), 1, "click", false, run_.effectVolume());
    // After the boss room every card is granted, left to right.
    const bool afterBoss = run_.isBossRoom();
    if (afterBoss)
        for (size_t i = 0; i < run_.choiceView.cards.size(); ++i)
            if (eng::Ref<eng::Node>& card = run_.choiceView.cards[i]) {
                run_.addBuff(EffectSide::Player, tools.buffConfig.at(run_.chooseBuffList.at(i)), card->worldPosition(),
                             BuffFlight::Shrink);
                destroyIfAlive(card);
            }
    // Whatever is left goes, unopened events with it.
    destroyIfAlive(run_.choiceView.title);
    destroyIfAlive(run_.choiceView.button);
    for (auto& card : run_.choiceView.cards) destroyIfAlive(card);
    for (auto& card : run_.choiceView.events) destroyIfAlive(card);
    // Behind the curtain: the next room, the boss warning, or the next station.
    eng::Ref<fightControl> self(&run_);
    tools.loadBlack(
        [self] {
            if (self) RoomFlow(*self).leaveClearedRoom();
        },
        false);
}

}  // namespace danmu
