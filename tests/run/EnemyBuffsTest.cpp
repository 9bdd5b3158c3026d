#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "run/buff.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::InRun;
using danmu::test::RunSession;

namespace {

// Reads the positions in card order, and the caller compares them exactly, so a change in order or
// rounding shows up as well as a wrong distance.
std::vector<float> rowOf(const fightControl& fc) {
    std::vector<float> xs;
    for (const auto& card : fc.enemyBuffView.cards) xs.push_back(card->anchoredPosition().x);
    return xs;
}

// Looks the button up in the view on every call, so a second call presses the button of a
// following announcement and not the one already used.
void confirm(fightControl& fc) {
    ASSERT_TRUE(fc.enemyBuffView.button);
    ASSERT_TRUE(fc.enemyBuffView.button->getComponent<eng::Button>()->press());
}

}  // namespace

class EnemyBuffs : public InRun {
protected:
    void SetUp() override {
        startRun(1);
        enterFirstRoom();
    }
};

// Up to four cards stand centred 280 apart; more spread from -420 in steps of 840 / (n - 1).
TEST_F(EnemyBuffs, RowLayout) {
    struct Case {
        size_t n;
        std::vector<float> xs;
    };
    // Both rules meet at four cards, since 840 / 3 = 280. Six cards give 840 / 5 = 168; ten give
    // 840 / 9, cut to 93, so the last card stands at -420 + 9 × 93 = 417 and not at 420.
    const Case cases[] = {
        {1, {0}},
        {4, {-420, -140, 140, 420}},
        {6, {-420, -252, -84, 84, 252, 420}},
        {10, {-420, -327, -234, -141, -48, 45, 138, 231, 324, 417}},
    };
    for (const Case& c : cases) {
        // No callback is given here, so confirming must also work when there is nothing to call.
        fc->showEnemyNewBuff(std::vector<int>(c.n, 104), {}, true);
        EXPECT_EQ(rowOf(*fc), c.xs) << c.n << " cards";
        for (const auto& card : fc->enemyBuffView.cards) {
            EXPECT_EQ(card->getComponent<run::buff>()->st, 3);
            EXPECT_EQ(card->anchoredPosition().y, 70.0f);
        }
        confirm(*fc);
    }
}

// Nothing changes until "好吧"; then every card's buff is counted, the frame hides and the
// callback runs once. Enemies already placed keep their values; later ones take the buffs.
TEST_F(EnemyBuffs, ConfirmingGrantsEveryCardToTheEnemySide) {
    fc->setPacks(fc->buffPack, {{103, 1}});
    combat::enemy* before = fc->setAEnemy(run->tools().enemyConfig.at(101), 0, {0, 0});
    int called = 0;
    fc->showEnemyNewBuff(
        {102, 103, 105, 105}, [&called] { ++called; }, false);
    EXPECT_TRUE(fc->hud().kuangNode->activeSelf());
    EXPECT_EQ(fc->enemyBuffView.title->getComponent<eng::Text>()->text(), "敌人获得了增益");
    EXPECT_EQ(fc->enemyBuffView.button->getComponentInChildren<eng::Text>()->text(), "好吧");
    EXPECT_EQ(fc->enemyBuffPack.size(), 1u);
    std::vector<eng::Ref<eng::Node>> pieces(fc->enemyBuffView.cards.begin(), fc->enemyBuffView.cards.end());
    pieces.push_back(fc->enemyBuffView.title);
    pieces.push_back(fc->enemyBuffView.button);
    confirm(*fc);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(fc->hud().kuangNode->activeSelf());
    EXPECT_EQ(fc->enemyBuffPack, (std::vector<std::vector<int>>{{103, 2}, {102, 1}, {105, 2}}));
    step();
    for (const auto& n : pieces) EXPECT_FALSE(n);

    combat::enemy* later = fc->setAEnemy(run->tools().enemyConfig.at(101), 0, {0, 0});
    EXPECT_GT(later->attr.damage, before->attr.damage);
}

// Stage mode at stage 3 opens with 102, 103 and a drawn bad buff, without the frame,
// then the first station; a later station announces 102, 103 and two drawn ones with the frame.
TEST(EnemyBuffAnnouncements, StageStartAndEveryLaterStation) {
    RunSession run;
    fightControl* fc = run.startRun(0, 3);
    ASSERT_EQ(fc->enemyBuffView.cards.size(), 3u);
    EXPECT_FALSE(fc->hud().kuangNode->activeSelf());
    EXPECT_EQ(fc->station, 0);
    confirm(*fc);
    EXPECT_EQ(fc->station, 1);
    run.scene().advance(eng::Scene::stepsFor(1.6));
    EXPECT_EQ(fc->room, 1);
    EXPECT_TRUE(fc->enemyBuffView.cards.empty());

    fc->setMission();
    run.scene().advance(eng::Scene::stepsFor(1.6));
    ASSERT_EQ(fc->enemyBuffView.cards.size(), 4u);
    EXPECT_EQ(fc->enemyBuffView.cards[0]->getComponent<run::buff>()->id, 102);
    EXPECT_EQ(fc->enemyBuffView.cards[1]->getComponent<run::buff>()->id, 103);
    EXPECT_TRUE(fc->hud().kuangNode->activeSelf());
    EXPECT_EQ(fc->hud().smallTitleText->text().rfind("第1站", 0), 0u);
    confirm(*fc);
    EXPECT_EQ(fc->room, 1);
    EXPECT_EQ(fc->hud().smallTitleText->text().rfind("第2站", 0), 0u);
}

// Endless stations 5, 9, 13, ... announce twice, the second time with its tip; others once.
TEST(EnemyBuffAnnouncements, EndlessEveryFourStationsAnnouncesTwice) {
    for (const int station : {4, 5, 9}) {
        RunSession run;
        fightControl* fc = run.startRun(1);
        run.scene().advance(eng::Scene::stepsFor(3.0));
        fc->placeAt(station - 1, fc->room);
        fc->setMission();
        run.scene().advance(eng::Scene::stepsFor(1.6));
        confirm(*fc);
        const bool twice = station % 4 == 1;
        EXPECT_EQ(fc->enemyBuffView.cards.size(), twice ? 4u : 0u) << "station " << station;
        EXPECT_EQ(fc->node()->find("tips(Clone)") != nullptr, twice) << "station " << station;
        if (twice) confirm(*fc);
        EXPECT_EQ(fc->room, 1) << "station " << station;
        int granted = 0;
        for (const auto& entry : fc->enemyBuffPack) granted += entry[1];
        EXPECT_EQ(granted, twice ? 8 : 4) << "station " << station;
    }
}
