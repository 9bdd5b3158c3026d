#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::InRun;

namespace {

// Effects nest as answer, then pair, then {code, value}. Only the text and the effects are set,
// which is what eventText needs here.
danmu::events story(std::string des, std::vector<std::vector<std::vector<int>>> effect) {
    danmu::events e;
    e.des = std::move(des);
    e.effect = std::move(effect);
    return e;
}

}  // namespace

TEST(Events, TextFillsItsNumbersFromTheFirstAnswer) {
    struct Case {
        danmu::events e;
        int b;
        std::string expect;
    };
    // {0} and {1} belong to the first pair and {10} and {11} to the second, as the plain value and
    // its share of the base. With base 150, 20 gives 30 and 15 gives 22.5, cut to 22. A missing
    // pair leaves its placeholder as it stands.
    const Case cases[] = {
        {story("{0}|{1}|{10}|{11}", {{{1, 20}, {2, 15}}}), 100, "20|20|15|15"},
        {story("{0}|{1}|{10}|{11}", {{{1, 20}, {2, 15}}}), 150, "20|30|15|22"},
        {story("{0}|{1}|{10}", {{{3, 40}}, {{1, 5}, {3, 9}}}), 100, "40|40|{10}"},  // only the first answer counts
    };
    for (const Case& c : cases) EXPECT_EQ(fightControl::eventText(c.e, c.b), c.expect);
}

class EventChoices : public InRun {
protected:
    void SetUp() override {
        startRun(1);
        enterFirstRoom();
        // A maximum of 100 makes a percentage equal to its points, and starting at half leaves
        // room to move both ways. Shields are cleared because one would swallow a price.
        p->attr.bloodMaxBase = p->attr.bloodMax = 100;
        p->attr.bloodNow = 50;
        p->attr.ignoreNum = 0;
    }
};

// Every price and reward code, and a price that kills or is refused stopping the reward.
TEST_F(EventChoices, PricesAndRewards) {
    using Choice = std::vector<std::vector<int>>;
    struct Case {
        const char* what;
        Choice choice;
        int likes;
        int shields;
        int likesAfter;
        int bloodNow;
        int bloodMax;
        size_t buffs;
        size_t enemyBuffs;
        bool tip;
    };
    const Case cases[] = {
        {"no price, likes", {{0, 0}, {3, 40}}, 10, 0, 50, 50, 100, 0, 0, false},
        {"self-esteem for a heal", {{1, 20}, {1, 10}}, 0, 0, 0, 40, 100, 0, 0, false},
        {"a price that kills", {{1, 60}, {3, 40}}, 0, 0, 0, -10, 100, 0, 0, false},
        {"a shield takes the price", {{1, 60}, {3, 40}}, 0, 1, 40, 50, 100, 0, 0, false},
        {"maximum for maximum", {{2, 10}, {2, 30}}, 0, 0, 0, 80, 120, 0, 0, false},
        {"likes lost down to 0", {{3, 40}, {0, 0}}, 30, 0, 0, 50, 100, 0, 0, false},
        {"likes paid for likes", {{3, 40}, {3, 100}}, 50, 0, 110, 50, 100, 0, 0, false},
        {"likes short: the tip and nothing", {{3, 40}, {3, 100}}, 30, 0, 30, 50, 100, 0, 0, true},
        {"a likes price alone does nothing", {{3, 40}}, 50, 0, 50, 50, 100, 0, 0, false},
        {"an enemy buff for a buff", {{4, 104}, {4, 2}}, 0, 0, 0, 50, 100, 1, 1, false},
        {"a drawn enemy buff for a drawn buff", {{6, 0}, {6, 0}}, 0, 0, -1, -1, -1, 1, 1, false},
        {"code 5 does nothing at all", {{5, 0}, {3, 40}}, 0, 0, 0, 50, 100, 0, 0, false},
        {"a random heal below 1", {{0, 0}, {7, 1}}, 0, 0, 0, 50, 100, 0, 0, false},
        {"random likes of none", {{0, 0}, {8, 0}}, 0, 0, 0, 50, 100, 0, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        fc->setLikes(c.likes);
        p->attr.ignoreNum = c.shields;
        fc->applyEventChoice(c.choice);
        EXPECT_EQ(fc->enemyBuffPack.size(), c.enemyBuffs) << c.what;
        if (c.likesAfter < 0) continue;  // a drawn buff may change anything
        EXPECT_EQ(fc->like, c.likesAfter) << c.what;
        EXPECT_EQ(p->attr.bloodNow, c.bloodNow) << c.what;
        EXPECT_EQ(p->attr.bloodMax, c.bloodMax) << c.what;
        EXPECT_EQ(fc->buffPack.size(), c.buffs) << c.what;
        EXPECT_EQ(fc->node()->find("tips(Clone)") != nullptr, c.tip) << c.what;
    }
}

// Random rewards stay below their bound.
TEST_F(EventChoices, RandomRewardsStayBelowTheirBound) {
    for (int i = 0; i < 50; ++i) {
        p->attr.bloodNow = 10;
        fc->setLikes(0);
        fc->applyEventChoice({{0, 0}, {7, 5}});
        fc->applyEventChoice({{0, 0}, {8, 3}});
        EXPECT_GE(p->attr.bloodNow, 10);
        EXPECT_LT(p->attr.bloodNow, 15);
        EXPECT_GE(fc->like, 0);
        EXPECT_LT(fc->like, 3);
    }
}

// An event opens as a dialog of its answers; the second answer applies the second choice.
TEST_F(EventChoices, ShowEventOpensADialogOfItsAnswers) {
    const auto& events = run->tools().eventsConfig;
    // Looks for an event with two answers whose second starts with code 5, the code that does
    // nothing. The size is tested first, so effect[1] is not read on shorter events.
    auto two = std::find_if(events.begin(), events.end(),
                            [](const auto& e) { return e.second.effect.size() == 2 && e.second.effect[1][0][0] == 5; });
    ASSERT_NE(two, events.end());
    const int likes = fc->like;
    const int blood = p->attr.bloodNow;
    fc->showEvent(two->first);
    eng::Node* dialog = fc->node()->find("dialog(Clone)");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->find("des")->getComponent<eng::Text>()->text(),
              fightControl::eventText(two->second, p->attr.bloodMaxBase));
    EXPECT_EQ(dialog->find("buttonR/label")->getComponent<eng::Text>()->text(), two->second.chooseDes[1]);
    // The right-hand button stands for the second answer. Since that answer has no effect,
    // unchanged likes and self-esteem show that the first answer was not applied in its place.
    ASSERT_TRUE(dialog->find("buttonR")->getComponent<eng::Button>()->press());
    // The closed dialog is looked for after one step, when its removal has taken effect.
    step();
    EXPECT_EQ(fc->node()->find("dialog(Clone)"), nullptr);
    EXPECT_EQ(fc->like, likes);
    EXPECT_EQ(p->attr.bloodNow, blood);
}
