// The run controller's buff choice after every room: three cards at the free, single and double
// price (or the boss room's fixed three, all granted), the events under them, and what leaving
// the choice leads to.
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

void fightControl::chooseAbuff(int type) {
    // The tutorial's buff chain points at the cards, so it starts once they lie (at the end).
    // The fight is over until the next room starts.
    isInBattle = false;
    const bool afterBoss = isBossRoom();
    // A new draw, or the stored one of a continued run.
    if (type == 0) {
        eng::Random& random = scene()->random();
        const std::vector<int>& pool = tools->constRow().commonBuffPool;
        const int eventCount = static_cast<int>(tools->eventsConfig.size());
        for (size_t i = 0; i < 3; ++i) {
            chooseBuffList[i] = afterBoss ? kBossRoomBuffs[i] : random.pick(std::span<const int>(pool));
            const bool hidesEvent = random.rangeInt(0, 99) < kEventChance;
            eventId[i] = hidesEvent && eventCount > 0 ? random.rangeInt(0, eventCount - 1) : -1;
        }
    }
    chooseBuffList.resize(3, 0);
    eventId.resize(3, -1);
    eng::Ref<fightControl> self(this);
    // The event cards, under where the buff cards will lie.
    for (size_t i = 0; i < 3; ++i)
        if (eventId[i] != -1 && tools->eventsConfig.count(eventId[i]))
            choiceView.events[i] = PanelPiece::place(*tools, *node(), "event", cardAt(i), [self, i] {
                if (self) self->openEventCard(i);
            });
    // The battle's figure and sticks go; the pointer is free.
    changeCursorState(true);
    if (playerNode) playerNode->setActive(false);
    hud_.hideSticks();
    // The heading: every card granted after a boss, otherwise one to pick.
    eng::Node* title = PanelPiece::place(*tools, *node(), "title", kTitleAt, {});
    if (auto* text = title->getComponent<eng::Text>())
        text->setText(afterBoss ? "恭喜获得以下全部增益！" : "选择增益效果获得");
    choiceView.title = title;
    // The cards.
    for (size_t i = 0; i < 3; ++i) {
        eng::Node* card = PanelPiece::place(
            *tools, *node(), "buff", cardAt(i), afterBoss ? std::function<void()>{} : [self, i] {
                if (self) self->takeChoiceCard(i);
            });
        auto* face = card->getComponent<run::buff>();
        if (!face) throw std::runtime_error("chooseAbuff: the template \"buff\" has no buff card");
        face->initBuff(tools->buffConfig.at(chooseBuffList[i]), this,
                       static_cast<int>(afterBoss ? ShowType::Plain : ShowType::FreePick), true, 1);
        choiceView.cards[i] = card;
    }
    // The button that leaves the choice.
    eng::Node* button = PanelPiece::place(*tools, *node(), "button", kButtonAt, [self] {
        if (self) self->leaveChoice();
    });
    if (auto* text = button->getComponent<eng::Text>() ? button->getComponent<eng::Text>()
                                                       : button->getComponentInChildren<eng::Text>())
        text->setText(afterBoss ? "我全都要！" : "继续");
    choiceView.button = button;
    // A run continued from here shows this choice again.
    saveFightData();
    // The first choice of a profile teaches the choice.
    if (sc && sc->tutorialStep() == GuideProgress::kBattleDone) tools->goGuide(GuideChain::kBuff);
}

void fightControl::takeChoiceCard(size_t i) {
    eng::Ref<eng::Node>& card = choiceView.cards.at(i);
    if (!card) return;
    auto* face = card->getComponent<run::buff>();
    if (!face) return;
    // The click of the card.
    tools->playAudio(node(), 1, "click", false, effectVolume());
    // Free, then the price, then twice the price; a refused payment leaves the card.
    const int times = face->chooseTimes;
    if (times >= 1 && !changeLike(LikeChange::Spend, times == 1 ? buffPrice : 2 * buffPrice)) return;
    addBuff(EffectSide::Player, tools->buffConfig.at(chooseBuffList.at(i)), card->worldPosition(), BuffFlight::Shrink);
    if (times <= 1) {
        const ShowType next = times == 0 ? ShowType::SecondPick : ShowType::ThirdPick;
        for (size_t k = 0; k < choiceView.cards.size(); ++k)
            if (k != i && choiceView.cards[k])
                if (auto* other = choiceView.cards[k]->getComponent<run::buff>())
                    other->initBuff(*other, this, static_cast<int>(next), true, 1);
    }
    // The event under it, if any, lies open.
    destroyIfAlive(card);
}

void fightControl::openEventCard(size_t i) {
    eng::Ref<eng::Node>& card = choiceView.events.at(i);
    if (!card) return;
    tools->playAudio(node(), 1, "click", false, effectVolume());
    destroyIfAlive(card);
    showEvent(eventId.at(i));
}

void fightControl::leaveChoice() {
    // The click of the button.
    tools->playAudio(node(), 1, "click", false, effectVolume());
    // After the boss room every card is granted, left to right.
    const bool afterBoss = isBossRoom();
    if (afterBoss)
        for (size_t i = 0; i < choiceView.cards.size(); ++i)
            if (eng::Ref<eng::Node>& card = choiceView.cards[i]) {
                addBuff(EffectSide::Player, tools->buffConfig.at(chooseBuffList.at(i)), card->worldPosition(),
                        BuffFlight::Shrink);
                destroyIfAlive(card);
            }
    // Whatever is left goes, unopened events with it.
    destroyIfAlive(choiceView.title);
    destroyIfAlive(choiceView.button);
    for (auto& card : choiceView.cards) destroyIfAlive(card);
    for (auto& card : choiceView.events) destroyIfAlive(card);
    // Behind the curtain: the next room, the boss warning, or the next station.
    eng::Ref<fightControl> self(this);
    tools->loadBlack(
        [self] {
            if (self) RoomFlow(*self).leaveClearedRoom();
        },
        false);
}

}  // namespace danmu
