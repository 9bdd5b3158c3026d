// The end of a run: the reward, the records, the end screen and the way back; the creator's death
// and its one revive on phones.
#include <gtest/gtest.h>

#include "engine/ads/SimulatedAds.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/run/RunSession.h"

using namespace danmu;

namespace {

TEST(RunReward, FollowsTheBaseAndTheStageBonusInSinglePrecision) {
    struct Case {
        int mode, station, room, stepNum, reward;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0},   {1, 7, 3, 5, 190},  // endless: the base alone
        {0, 2, 3, 0, 40},  {0, 2, 3, 3, 80},   // stage: base + trunc(s / 3 × base)
        {0, 4, 5, 2, 183}, {0, 4, 5, 3, 220}, {0, 1, 1, 5, 0},
    };
    for (const Case& c : cases) {
        fightControl fc;
        fc.gameMode = c.mode;
        fc.placeAt(c.station, c.room);
        fc.stepNum = c.stepNum;
        EXPECT_EQ(fc.giveReward(), c.reward) << c.mode << " " << c.station << "/" << c.room << " s" << c.stepNum;
    }
}

class RunEnd : public test::InRun {
protected:
    startControl* title() { return run->title; }
    const eng::SaveStore& store() { return run->session->save(); }
    void seconds(double s) { step(eng::Scene::stepsFor(s)); }
    eng::Node* dialog() { return fc->node()->find("dialog(Clone)"); }
    void kill() { p->changeBlood(BloodChange::Damage, p->attr.bloodNow + 5); }
    eng::SimulatedAds& ads() { return *dynamic_cast<eng::SimulatedAds*>(run->scene().service<eng::RewardedAds>()); }
    // The end screen has shown every part.
    void expectEndScreen(bool won) {
        ASSERT_TRUE(fc->hud().endNode->activeSelf());
        EXPECT_EQ(fc->hud().endPlayerWinNode->activeSelf(), won);
        EXPECT_EQ(fc->hud().endPlayerLossNode->activeSelf(), !won);
        EXPECT_TRUE(fc->hud().endRewardNode->activeSelf());
        EXPECT_TRUE(fc->hud().endButtonNode->activeSelf());
        EXPECT_FLOAT_EQ(fc->hud().endButtonNode->getComponent<eng::CanvasGroup>()->alpha(), 1.0f);
        EXPECT_FALSE(fc->hud().endDes->text().empty());
    }
    // The end screen's button, then the curtain: the title again, the battle scene gone.
    void goBack() {
        ASSERT_TRUE(fc->hud().endButtonNode->getComponent<eng::Button>()->press());
        eng::Ref<eng::Node> battle(fc->node());
        seconds(1.5);
        EXPECT_FALSE(battle);
        EXPECT_FALSE(title()->fightState);
        EXPECT_EQ(run->scene().clock().timeScale(), 1.0);
    }
};

// On the desktop the first death ends the run: no offer, the lost end with its reward and records.
TEST_F(RunEnd, ALostEndlessRunPaysRecordsAndReturnsToTheTitle) {
    startRun(1);
    enterFirstRoom();
    title()->diamondNum = 10;
    title()->endLessHigh = 0;
    fc->placeAt(2, 3);
    run->session->save().set("haveSave", eng::SaveValue(true));
    kill();
    EXPECT_EQ(dialog(), nullptr);
    step();
    EXPECT_FALSE(fc->playerNow);  // torn down at once
    seconds(0.4);
    EXPECT_FALSE(fc->hud().endNode->activeSelf());
    seconds(0.2);
    ASSERT_TRUE(fc->hud().endNode->activeSelf());
    EXPECT_EQ(fc->hud().endRewardNum->text(), "+40");
    EXPECT_EQ(title()->diamondNum, 50);
    EXPECT_EQ(store().getInt("diamond"), 50);
    EXPECT_EQ(store().getInt("endLessHigh"), 2);
    EXPECT_FALSE(store().getBool("haveSave"));
    EXPECT_EQ(store().getInt("stepNum"), 0);
    EXPECT_FALSE(fc->hud().endButtonNode->activeSelf());  // revealed part by part
    seconds(3.0);
    expectEndScreen(false);
    goBack();
}

TEST_F(RunEnd, AnEndlessRecordIsRaisedOnlyWhenBeaten) {
    startRun(1);
    enterFirstRoom();
    title()->endLessHigh = 9;
    title()->save("endLessHigh");
    fc->placeAt(7, fc->room);
    kill();
    seconds(1.0);
    EXPECT_EQ(title()->endLessHigh, 9);
    EXPECT_EQ(store().getInt("endLessHigh"), 9);
}

TEST_F(RunEnd, TheFourthStageBossWinsTheRunWithADoubledRewardAndTheNextStage) {
    startRun(0);
    enterFirstRoom();
    title()->stepNum = 3;
    fc->stepNum = 3;
    fc->placeAt(4, 5);
    const int before = title()->diamondNum;
    fc->endAMission();
    step();
    EXPECT_FALSE(fc->playerNow);
    seconds(1.9);
    EXPECT_FALSE(fc->hud().endNode->activeSelf());
    seconds(0.2);
    EXPECT_EQ(fc->hud().endRewardNum->text(), "+440");
    EXPECT_EQ(title()->diamondNum, before + 440);
    EXPECT_EQ(store().getInt("stepNum"), 4);
    EXPECT_FALSE(store().getBool("haveSave"));
    seconds(3.0);
    expectEndScreen(true);
    goBack();
}

TEST_F(RunEnd, ALostStageRunKeepsTheStageAndIsNotDoubled) {
    startRun(0);
    enterFirstRoom();
    fc->placeAt(2, 3);
    const int before = title()->diamondNum;
    kill();
    seconds(1.0);
    EXPECT_EQ(fc->hud().endRewardNum->text(), "+40");
    EXPECT_EQ(title()->diamondNum, before + 40);
    EXPECT_EQ(store().getInt("stepNum"), 0);
}

// The phone's one revive: the offer freezes the game and is used up when made; an advert brings
// the creator back at once and the game runs again when the advert closes, however it closes.
TEST_F(RunEnd, APhoneRevivesOnceThroughAnAdvertWhateverWayItCloses) {
    using O = eng::SimulatedAds::Outcome;
    for (O outcome : {O::Closes, O::ClosesWithError, O::FailsToPlay}) {
        SCOPED_TRACE(std::string(eng::SimulatedAds::outcomeName(outcome)));
        startRun(1, eng::PlatformProfile::Phone);
        enterFirstRoom();
        ads().setOutcome(outcome);
        ads().setAdvertLength(1.0);
        // Exact health replaces kill() here because the revive's result depends on it: the full
        // 120 is added to the -5 left by the hit, giving 115.
        p->attr.bloodMax = 120;
        p->attr.bloodNow = 10;
        p->changeBlood(BloodChange::Damage, 15);  // to -5
        ASSERT_NE(dialog(), nullptr);
        // The revive counts as used, in the controller and in the store, before any button is
        // pressed, so quitting at the offer does not win it back.
        EXPECT_TRUE(fc->isReborn);
        EXPECT_TRUE(store().getBool("isReborn"));
        EXPECT_EQ(run->scene().clock().timeScale(), 0.0);
        ASSERT_TRUE(dialog()->find("buttonL")->getComponent<eng::Button>()->press());  // 是
        EXPECT_EQ(p->attr.bloodNow, 115);
        EXPECT_TRUE(p->moveState);
        step();
        // Only an advert that really plays keeps the game frozen and the music muted after this
        // step; one that fails to play has no such period to check.
        if (outcome != O::FailsToPlay) {
            EXPECT_EQ(run->scene().clock().timeScale(), 0.0);
            EXPECT_TRUE(fc->commonBattleBgm->mute());
        }
        // Just past the advert's length of 1.0 s, so it has closed by now in each outcome.
        seconds(1.1);  // real time runs while the game is frozen
        EXPECT_EQ(run->scene().clock().timeScale(), 1.0);
        EXPECT_FALSE(fc->commonBattleBgm->mute());
        EXPECT_FALSE(fc->ending());

        // The second death ends the run at once.
        kill();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_TRUE(fc->ending());
        seconds(4.0);
        expectEndScreen(false);
    }
}

TEST_F(RunEnd, DecliningOrFindingNoAdvertLosesTheRunWithTheReviveUsed) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "是 without an advert" : "否");
        startRun(1, eng::PlatformProfile::Phone);
        enterFirstRoom();
        ads().setAlwaysEmpty(true);
        kill();
        ASSERT_NE(dialog(), nullptr);
        ASSERT_TRUE(dialog()->find(yes ? "buttonL" : "buttonR")->getComponent<eng::Button>()->press());
        EXPECT_EQ(fc->node()->find("tips(Clone)") != nullptr, yes);
        EXPECT_TRUE(fc->ending());
        EXPECT_TRUE(fc->isReborn);
        EXPECT_EQ(run->scene().clock().timeScale(), 1.0);
        seconds(1.0);
        EXPECT_TRUE(fc->hud().endNode->activeSelf());
    }
}

TEST_F(RunEnd, AContinuedRunWhoseReviveWasUsedGetsNoOffer) {
    startRun(1, eng::PlatformProfile::Phone);
    enterFirstRoom();
    fc->isReborn = true;
    fc->saveFightData();
    // Must come before the reset below: the session's destructor deletes the data folder it owns,
    // and the saved fight with it. The path is copied out for the same reason, as it is a member
    // of that session.
    run->keepFolder();
    const auto folder = run->data;
    run.reset();
    // Built by hand because the fixture's startRun() makes a fresh folder each time. Mode -1 takes
    // up the saved run, and fc and p have to be fetched again since the old ones went with the
    // first session.
    run = std::make_unique<test::RunSession>(eng::PlatformProfile::Phone, 0x5eed, folder);
    fc = run->startRun(-1);
    p = fc->playerNow.get();
    ASSERT_TRUE(fc->isReborn);
    kill();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(fc->ending());
    run->session->save().flush();
    std::filesystem::remove_all(folder);
}

}  // namespace
