// The advertised start buff of a phone's new run: when it is offered, watching with and without
// an advert ready, going on without it, and the game standing still while the advert plays.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ads/SimulatedAds.h"
#include "engine/ui/Button.h"
#include "run/buff.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::RunSession;

namespace {

class AdsBuff : public ::testing::Test {
protected:
    std::unique_ptr<RunSession> game;
    fightControl* fc = nullptr;

    // A new stage run on this profile with this much of the tutorial done.
    void start(eng::PlatformProfile profile, int tutorial = RunSession::kTutorialDone) {
        game = std::make_unique<RunSession>(profile, 0x5eed, std::filesystem::path{}, tutorial);
        seconds(1.0);  // the advert loaded at start-up is ready by now
        fc = game->startRun(0);
    }
    void seconds(double s) { game->scene().advance(eng::Scene::stepsFor(s)); }
    eng::SimulatedAds& ads() { return *dynamic_cast<eng::SimulatedAds*>(game->scene().service<eng::RewardedAds>()); }
    bool press(const char* button) { return fc->adsBuffPanel->find(button)->getComponent<eng::Button>()->press(); }
    bool tipShown(const std::string& text) {
        for (size_t i = 0; i < fc->node()->childCount(); ++i)
            if (auto* t = fc->node()->child(i)->getComponentInChildren<eng::Text>(); t && t->text() == text)
                return true;
        return false;
    }
};

TEST_F(AdsBuff, OfferedOnlyOnPhonesPastTheFirstRoomOfTheTutorial) {
    struct Case {
        eng::PlatformProfile profile;
        int tutorial;
        bool offered;
    };
    const Case cases[] = {
        {eng::PlatformProfile::Phone, 2, true},
        {eng::PlatformProfile::Phone, 4, true},
        {eng::PlatformProfile::Phone, 1, false},
        {eng::PlatformProfile::Desktop, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "tutorial " << c.tutorial << " phone " << (c.profile == eng::PlatformProfile::Phone));
        start(c.profile, c.tutorial);
        EXPECT_EQ(static_cast<bool>(fc->adsBuffPanel), c.offered);
        EXPECT_EQ(fc->station, c.offered ? 0 : 1) << "the run waits for the offer";
        if (!c.offered) continue;
        const auto& pool = game->tools().constRow().commonBuffPool;
        EXPECT_NE(std::find(pool.begin(), pool.end(), fc->adsBuffId), pool.end());
        auto* card = fc->adsBuffPanel->find("buff")->getComponent<run::buff>();
        EXPECT_EQ(card->st, static_cast<int>(ShowType::Plain));
    }
}

TEST_F(AdsBuff, NoAdvertShowsTheTipAndNextStartsTheRunWithoutTheBuff) {
    start(eng::PlatformProfile::Phone);
    ads().setAlwaysEmpty(true);
    ASSERT_TRUE(press("watch"));
    EXPECT_TRUE(tipShown("当前没有广告"));
    ASSERT_TRUE(fc->adsBuffPanel) << "the offer stays";
    EXPECT_EQ(game->scene().clock().timeScale(), 1.0);
    ASSERT_TRUE(press("next"));
    EXPECT_FALSE(fc->adsBuffPanel);
    EXPECT_EQ(fc->station, 1);
    seconds(4.0);
    EXPECT_TRUE(fc->isInBattle);
    EXPECT_TRUE(fc->buffPack.empty());
}

// The run goes on before the buff is granted; the game stands still and silent until the advert
// closes, however it closes.
TEST_F(AdsBuff, WatchingGrantsTheBuffAfterTheRunGoesOnAndFreezesUntilTheAdvertCloses) {
    using O = eng::SimulatedAds::Outcome;
    for (O outcome : {O::Closes, O::ClosesWithError, O::FailsToPlay}) {
        SCOPED_TRACE(std::string(eng::SimulatedAds::outcomeName(outcome)));
        start(eng::PlatformProfile::Phone);
        ads().setOutcome(outcome);
        ads().setAdvertLength(1.0);
        // The offer again, with a callback that sees what was granted when it ran.
        fc->adsBuffNext();
        size_t packWhenCalled = 99;
        int calls = 0;
        fc->adsBuff([&] {
            packWhenCalled = fc->buffPack.size();
            ++calls;
        });
        fc->adsBuffId = 0;  // a kept buff (type 0), so the pack shows the grant
        ASSERT_TRUE(press("watch"));
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(packWhenCalled, 0u);
        EXPECT_EQ(fc->buffPack, (std::vector<std::vector<int>>{{0, 1}}));
        EXPECT_FALSE(fc->adsBuffPanel);
        EXPECT_NE(fc->node()->find("buff(Clone)"), nullptr) << "the card flies to the pause button";
        EXPECT_EQ(game->scene().clock().timeScale(), 0.0);
        EXPECT_TRUE(fc->commonBattleBgm->mute());
        seconds(1.2);  // real time runs while the game is frozen
        EXPECT_EQ(game->scene().clock().timeScale(), 1.0);
        EXPECT_FALSE(fc->commonBattleBgm->mute());
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
