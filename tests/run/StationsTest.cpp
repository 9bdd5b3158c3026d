#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::RunSession;

// A new stage run shows the first station's banner, starts room 1 behind it after 1.5 s and
// lets the player move one second later.
TEST(Stations, FirstStationAndRoom) {
    RunSession run;
    fightControl* fc = run.startRun(0);
    const auto& names = run.tools().constRow().stationName;
    const auto& pair = names.at(static_cast<size_t>(fc->stationNameArray[0]));
    auto* banner = fc->hud().bigTitle->getComponent<eng::CanvasGroup>();
    EXPECT_EQ(fc->station, 1);
    EXPECT_EQ(fc->stationName, pair);
    EXPECT_EQ(fc->hud().bigTitleText->text(), "第1站 " + pair[0]);
    EXPECT_EQ(banner->alpha(), 1.0f);
    EXPECT_TRUE(fc->commonBattleBgm->isPlaying());
    EXPECT_FALSE(fc->bossBattleBgm->isPlaying());
    EXPECT_FALSE(fc->playerNode->activeSelf());

    run.scene().advance(eng::Scene::stepsFor(1.6));
    EXPECT_EQ(fc->room, 1);
    EXPECT_TRUE(fc->isInBattle);
    EXPECT_TRUE(fc->playerNode->activeSelf());
    EXPECT_EQ(fc->playerNode->anchoredPosition().y, -100.0f);
    EXPECT_TRUE(fc->hud().smallTitleText->node()->activeSelf());
    EXPECT_EQ(fc->hud().smallTitleText->text(), "第1站 " + pair[0] + "  第1/5" + pair[1]);
    EXPECT_FALSE(fc->playerNow->moveState);
    EXPECT_LT(banner->alpha(), 1.0f);

    run.scene().advance(eng::Scene::stepsFor(1.0));
    EXPECT_TRUE(fc->playerNow->moveState);
    EXPECT_EQ(banner->alpha(), 0.0f);
}

TEST(Stations, BossRoomSwitchesMusicAndHeals) {
    struct Case {
        int bossHeal;
        int expectNow;
    };
    for (const Case c : {Case{0, 50}, Case{15, 65}}) {
        RunSession run;
        fightControl* fc = run.startRun(1);
        run.scene().advance(eng::Scene::stepsFor(1.6));
        fc->playerNow->attr.bloodNow = 50;
        fc->playerNow->attr.bossHeal = c.bossHeal;
        fc->placeAt(fc->station, 4);
        fc->setRoom();
        EXPECT_EQ(fc->room, 5);
        EXPECT_FALSE(fc->commonBattleBgm->isPlaying());
        EXPECT_TRUE(fc->bossBattleBgm->isPlaying());
        EXPECT_EQ(fc->playerNow->attr.bloodNow, c.expectNow);
    }
}

TEST(Stations, BuildGroupDrawSkipsLargeGroupsOfTypeZero) {
    RunSession run;
    fightControl* fc = run.startRun(1);
    bool sawLarge = false;
    for (int i = 0; i < 2000; ++i) {
        auto [group, kind] = fc->drawBuildGroup();
        ASSERT_TRUE(group >= 0 && group <= 9 && kind >= 0 && kind <= 4);
        EXPECT_FALSE(group >= 8 && kind == 0);
        sawLarge = sawLarge || group >= 8;
    }
    // Without this, a draw that never gave group 8 or 9 would pass the rule above unnoticed.
    EXPECT_TRUE(sawLarge);
}
