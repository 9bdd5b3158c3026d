#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "run/buff.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::InRun;
using danmu::test::RunSession;

namespace {

// Gives null for an empty or expired reference, so callers that dereference the result must know
// that the card is still there.
run::buff* cardOf(const eng::Ref<eng::Node>& n) { return n ? n->getComponent<run::buff>() : nullptr; }

// The ASSERT macros return from this helper and not from the calling test, so after a failed press
// the test runs on and later expectations fail as well. It also requires press() to report true,
// so it does not suit a button that is expected to refuse.
void press(const eng::Ref<eng::Node>& n) {
    ASSERT_TRUE(n);
    ASSERT_TRUE(n->getComponent<eng::Button>()->press());
}

// The tested amount goes into effect[1]; effect[0] is a fixed 4 that no expected text shows. des
// and des2 are separate parameters because a card carries two texts; the description cases pass
// the same string for both, so the result does not depend on which one a show type picks.
danmu::buff record(float amount, std::string des = "{0}|{1}", std::string des2 = "{0}|{1}") {
    danmu::buff b;
    b.des = std::move(des);
    b.des2 = std::move(des2);
    b.effect = {4.0f, amount};
    return b;
}

}  // namespace

TEST(BuffCard, DescriptionFillsItsPlaceholders) {
    struct Case {
        float amount;
        int showType;
        int n;
        int base;
        std::string des;
        std::string expect;
    };
    // {0} is the amount times the count, {1} the share of base self-esteem. The share is cut to a
    // whole number before it is multiplied: 15 % of 150 is 22.5, cut to 22, so three copies give
    // 66 and not 67, while {0} gives 15 × 3 = 45.
    const Case cases[] = {
        {10.0f, 0, 1, 100, "{0}|{1}", "10|10"},
        {2.5f, 4, 1, 100, "{0}|{1}", "2.5|2"},
        {15.0f, 3, 1, 150, "{0}|{1}", "15|22"},  // the whole share of base self-esteem
        {2.5f, 2, 3, 100, "{0}|{1}", "7.5|6"},   // a stack: amount × n, n × whole share
        {15.0f, 2, 3, 150, "{0}|{1}", "45|66"},
        {0.1f, 5, 1, 100, "{0}", "0.1"},  // the shortest form, not 0.100000
        {20.0f, 1, 1, 100, "no numbers here", "no numbers here"},
    };
    for (const Case& c : cases) {
        auto text = run::buff::description(record(c.amount, c.des, c.des), c.showType, c.n, c.base);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.expect) << c.amount << " as " << c.showType;
    }
    // A show type without a description yields an empty result rather than an empty string, which
    // is why the loop above asserts the result before dereferencing it.
    EXPECT_FALSE(run::buff::description(record(1.0f), 7, 1, 100));
}

class Buffs : public InRun {
protected:
    void SetUp() override {
        startRun(1);
        enterFirstRoom();
    }
    // The card hangs directly under the run controller's node, so cards made later are later
    // siblings and are drawn above earlier ones. It carries no buff until initBuff is called.
    run::buff* makeCard(eng::Vec2 at = {0, 0}) {
        eng::Node* n = run->tools().setAObject(run->tools().loadTemplate("buff"), fc->node(), at);
        return n->getComponent<run::buff>();
    }
    // The creator's buffs and counts of a type-0 and a type-1 buff of the shipped table.
    const danmu::buff& shipped(int id) { return run->tools().buffConfig.at(id); }
};

// Each show type shows its marks; refilling a choice card goes free → price → double price.
TEST_F(Buffs, ShowTypesSetMarksPriceCountAndBackground) {
    run::buff* c = makeCard();
    // Show types 0, 1 and 5 correspond to chooseTimes 0, 1 and 2, that is free, 100 and 200. The
    // same card goes through all three to show that marks from the earlier state are switched off
    // again.
    c->initBuff(shipped(1), fc, 0, true, 1);
    EXPECT_EQ(c->chooseTimes, 0);
    EXPECT_TRUE(c->freeNode->activeSelf());
    EXPECT_FALSE(c->priceNode->activeSelf());
    EXPECT_EQ(c->nameText->text(), shipped(1).buffName);
    EXPECT_EQ(c->imageNode->spriteName(), "image/buff/buff:" + shipped(1).image);
    EXPECT_EQ(c->back->spriteName(), "image/ui/back");
    EXPECT_EQ(c->back->node()->sizeDelta(), (eng::Vec2{230, 280}));
    // The card is passed as its own source record, so initBuff must cope with reading from the
    // object it is filling.
    c->initBuff(*c, fc, 1, true, 1);
    EXPECT_EQ(c->chooseTimes, 1);
    EXPECT_FALSE(c->freeNode->activeSelf());
    EXPECT_TRUE(c->priceNode->activeSelf());
    EXPECT_EQ(c->priceText->text(), "100");
    c->initBuff(*c, fc, 5, true, 1);
    EXPECT_EQ(c->chooseTimes, 2);
    EXPECT_EQ(c->priceText->text(), "200");

    // Type 2 shows the count on a larger background. The refill as type 4 still passes 3, yet the
    // count mark must go: the show type decides about it, not the number.
    run::buff* stack = makeCard();
    stack->initBuff(shipped(1), fc, 2, false, 3);
    EXPECT_TRUE(stack->numNode->activeSelf());
    EXPECT_EQ(stack->numText->text(), "3");
    EXPECT_FALSE(stack->freeNode->activeSelf());
    EXPECT_FALSE(stack->priceNode->activeSelf());
    EXPECT_EQ(stack->back->spriteName(), "image/ui/back3");
    EXPECT_EQ(stack->back->node()->sizeDelta(), (eng::Vec2{260, 310}));
    stack->initBuff(*stack, fc, 4, false, 3);
    EXPECT_FALSE(stack->numNode->activeSelf());
}

// Only a hover card raises a copy: on top, letting the pointer through, gone on leaving.
TEST_F(Buffs, HoverRaisesAReadableCopyOfAnnouncementCardsOnly) {
    run::buff* choice = makeCard({-140, 70});
    choice->initBuff(shipped(2), fc, 0, true, 1);
    choice->PointerEnter();
    EXPECT_FALSE(choice->newBuffNode);

    run::buff* hovered = makeCard({140, 70});
    // Made after the hovered card, this neighbour is the last child until the pointer enters. The
    // copy must then be placed behind it in the child list, or the neighbour would cover the text
    // being read.
    makeCard({280, 70})->initBuff(shipped(3), fc, 3, false, 1);  // a neighbour drawn above it
    hovered->initBuff(shipped(102), fc, 3, false, 1);
    hovered->PointerEnter();
    ASSERT_TRUE(hovered->newBuffNode);
    eng::Node* copy = hovered->newBuffNode.get();
    EXPECT_EQ(copy, fc->node()->child(fc->node()->childCount() - 1));
    EXPECT_EQ(copy->anchoredPosition(), hovered->node()->anchoredPosition());
    // If the copy took raycasts it would lie between the pointer and the card below, and the card
    // could lose the pointer as soon as the copy appeared.
    EXPECT_FALSE(copy->getComponent<eng::Image>()->raycastTarget());
    EXPECT_EQ(cardOf(copy)->id, 102);
    EXPECT_EQ(cardOf(copy)->desText->text(), hovered->desText->text());
    // The original is made transparent instead of inactive, so it keeps its place and can still
    // receive the PointerExit that brings it back.
    EXPECT_EQ(hovered->node()->getComponent<eng::CanvasGroup>()->alpha(), 0.0f);
    hovered->PointerExit();
    // The copy's reference is checked after one step, which lets its removal take effect.
    step();
    EXPECT_FALSE(hovered->newBuffNode);
    EXPECT_EQ(hovered->node()->getComponent<eng::CanvasGroup>()->alpha(), 1.0f);
}

// One entry per buff in order of first grant; type 1 applies without an entry; the enemy side
// only counts. The flying card is gone after 1 s (shrink) or 2 s (pop-up).
TEST_F(Buffs, AddBuffFillsThePacksAndAppliesTheCreatorsEffect) {
    const int max = p->attr.bloodMax;
    const int words = p->attr.wordNum;
    ASSERT_EQ(shipped(0).type, 0);
    ASSERT_EQ(shipped(3).type, 1);
    eng::Ref<eng::Node> shrink = fc->addBuff(EffectSide::Player, shipped(4), {640, 360}, BuffFlight::Shrink);
    eng::Ref<eng::Node> pop = fc->addBuff(EffectSide::Player, shipped(0), {640, 360}, BuffFlight::PopUp);
    fc->addBuff(EffectSide::Player, shipped(4), {640, 360}, BuffFlight::Shrink);
    fc->addBuff(EffectSide::Player, shipped(4), {640, 360}, BuffFlight::Shrink);
    fc->addBuff(EffectSide::Player, shipped(3), {640, 360}, BuffFlight::Shrink);
    EXPECT_EQ(fc->buffPack, (std::vector<std::vector<int>>{{4, 3}, {0, 1}}));
    EXPECT_EQ(p->attr.wordNum, words + static_cast<int>(shipped(0).effect[1]));
    EXPECT_EQ(p->attr.bloodMax, max + 3 * static_cast<int>(shipped(4).effect[1] * 100.0f / 100.0f));
    EXPECT_EQ(shrink->worldPosition(), (eng::Vec2{640, 360}));

    const Attr before = p->attr;
    fc->addBuff(EffectSide::Enemy, shipped(102), {0, 0}, BuffFlight::Shrink);
    fc->addBuff(EffectSide::Enemy, shipped(102), {0, 0}, BuffFlight::PopUp);
    EXPECT_EQ(fc->enemyBuffPack, (std::vector<std::vector<int>>{{102, 2}}));
    EXPECT_EQ(p->attr.damage, before.damage);
    EXPECT_EQ(fc->buffPack.size(), 2u);

    step(eng::Scene::stepsFor(1.05));
    EXPECT_FALSE(shrink);
    ASSERT_TRUE(pop);
    EXPECT_GT(pop->scale().x, 0.0f);
    step(eng::Scene::stepsFor(1.0));
    EXPECT_FALSE(pop);
}

// Taken right to left the picks cost nothing, the price, then twice it; the same buff twice
// stacks; a pick short of likes shows the tip and stays.
TEST_F(Buffs, ChoicePricesFollowThePicksWhateverTheOrder) {
    using Pack = std::vector<std::vector<int>>;
    struct Case {
        int likes;
        int likesLeft;
        Pack pack;
    };
    for (const Case& c : {Case{300, 0, {{1, 2}, {2, 1}}}, Case{150, 50, {{1, 1}, {2, 1}}}}) {
        SetUp();
        fc->setLikes(c.likes);
        fc->setChoice({1, 2, 1}, {-1, 3, -1});
        fc->chooseAbuff(1);
        ASSERT_TRUE(fc->choiceView.open());
        EXPECT_FALSE(fc->isInBattle);
        EXPECT_FALSE(fc->playerNode->activeSelf());
        EXPECT_EQ(fc->choiceView.title->getComponent<eng::Text>()->text(), "选择增益效果获得");
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(cardOf(fc->choiceView.cards[i])->id, fc->chooseBuffList[i]);
            EXPECT_EQ(cardOf(fc->choiceView.cards[i])->chooseTimes, 0);
            EXPECT_EQ(static_cast<bool>(fc->choiceView.events[i]), fc->eventId[i] != -1);
        }
        press(fc->choiceView.cards[2]);
        EXPECT_EQ(cardOf(fc->choiceView.cards[0])->priceText->text(), "100");
        EXPECT_EQ(cardOf(fc->choiceView.cards[1])->priceText->text(), "100");
        press(fc->choiceView.cards[1]);
        EXPECT_EQ(cardOf(fc->choiceView.cards[0])->priceText->text(), "200");
        press(fc->choiceView.cards[0]);
        EXPECT_EQ(fc->like, c.likesLeft);
        EXPECT_EQ(fc->buffPack, c.pack);
        const bool refused = c.likes < 300;
        EXPECT_EQ(static_cast<bool>(fc->choiceView.cards[0]), refused);
        EXPECT_EQ(fc->node()->find("tips(Clone)") != nullptr, refused);
    }
}

// "继续" takes nothing, leaves no piece, and the next room starts behind the curtain; before the
// boss room the warning shows first.
TEST_F(Buffs, LeavingTheChoiceStartsTheNextRoomOrWarnsOfTheBoss) {
    struct Case {
        int room;
        bool warning;
    };
    for (const Case c : {Case{1, false}, Case{4, true}}) {
        SetUp();
        fc->placeAt(fc->station, c.room);
        fc->chooseAbuff(0);
        std::vector<eng::Ref<eng::Node>> pieces{fc->choiceView.title, fc->choiceView.button};
        for (const auto& n : fc->choiceView.events) pieces.push_back(n);
        press(fc->choiceView.button);
        step();
        for (const auto& n : pieces) EXPECT_FALSE(n);
        EXPECT_TRUE(fc->buffPack.empty());
        step(eng::Scene::stepsFor(0.6));
        if (c.warning) {
            EXPECT_EQ(fc->hud().bigTitleText->text(), "！！强敌来袭！！");
            EXPECT_EQ(fc->room, 4);
            step(eng::Scene::stepsFor(1.5));
        }
        EXPECT_EQ(fc->room, c.room + 1);
        EXPECT_TRUE(fc->isInBattle);
        EXPECT_TRUE(fc->playerNode->activeSelf());
    }
}

// After the boss room the cards are 2, 4, 0 and cannot be taken; "我全都要！" grants all three in
// order and the next station follows.
TEST_F(Buffs, BossRoomChoiceGrantsItsThreeFixedBuffs) {
    fc->placeAt(fc->station, 5);
    fc->chooseAbuff(0);
    EXPECT_EQ(fc->chooseBuffList, (std::vector<int>{2, 4, 0}));
    EXPECT_EQ(fc->choiceView.title->getComponent<eng::Text>()->text(), "恭喜获得以下全部增益！");
    EXPECT_EQ(fc->choiceView.button->getComponentInChildren<eng::Text>()->text(), "我全都要！");
    fc->choiceView.cards[0]->getComponent<eng::Button>()->press();
    EXPECT_TRUE(fc->choiceView.cards[0]);
    EXPECT_TRUE(fc->buffPack.empty());
    press(fc->choiceView.button);
    EXPECT_EQ(fc->buffPack, (std::vector<std::vector<int>>{{2, 1}, {4, 1}, {0, 1}}));
    step(eng::Scene::stepsFor(0.6));
    EXPECT_EQ(fc->station, 2);
}

// A run saved at a choice shows the same cards and events again, at the free price.
TEST(BuffChoice, AContinuedRunReopensTheSavedChoice) {
    std::filesystem::path folder;
    std::vector<int> buffs;
    std::vector<int> events;
    {
        RunSession first;
        first.keepFolder();
        folder = first.data;
        fightControl* fc = first.startRun(1);
        first.scene().advance(eng::Scene::stepsFor(3.0));
        fc->setLikes(500);
        fc->chooseAbuff(0);
        press(fc->choiceView.cards[0]);
        buffs = fc->chooseBuffList;
        events = fc->eventId;
    }
    RunSession second(eng::PlatformProfile::Desktop, 0x5eed, folder);
    fightControl* fc = second.startRun(-1);
    ASSERT_TRUE(fc->choiceView.open());
    EXPECT_EQ(fc->chooseBuffList, buffs);
    EXPECT_EQ(fc->eventId, events);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(fc->choiceView.cards[i]);
        EXPECT_EQ(cardOf(fc->choiceView.cards[i])->id, buffs[i]);
        EXPECT_TRUE(cardOf(fc->choiceView.cards[i])->freeNode->activeSelf());
        EXPECT_EQ(static_cast<bool>(fc->choiceView.events[i]), events[i] != -1);
    }
    EXPECT_FALSE(fc->isInBattle);
    EXPECT_FALSE(fc->playerNode->activeSelf());
    second.session->save().flush();
    std::filesystem::remove_all(folder);
}
