#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "combat/AttrRecord.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Text.h"
#include "run/RunSave.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::RunSession;

namespace {

// A missing display gives a marker text, so a comparison fails with a readable message instead of
// crashing on an empty reference.
std::string textOf(const eng::Ref<eng::Text>& t) { return t ? t->text() : "<none>"; }

}  // namespace

// The title starts a run the way its menu does: the battle scene under the title's root, the
// player made and hidden, the displays showing the player's values.
TEST(FightControl, NewRunThroughTheGame) {
    RunSession run;
    fightControl* fc = run.startRun(0, 0, {5, 20, 30});
    ASSERT_EQ(fc->node()->parent(), run.title->node());
    EXPECT_EQ(fc->node()->name(), "mainGame(Clone)");

    ASSERT_TRUE(fc->playerNow);
    ASSERT_TRUE(fc->playerNode);
    EXPECT_EQ(fc->playerNode->parent(), fc->playersNode.get());
    EXPECT_FALSE(fc->playerNode->activeSelf());
    EXPECT_EQ(fc->playerNode->anchoredPosition().y, -150.0f);
    EXPECT_EQ(fc->playerNode->tag(), "player");
    EXPECT_EQ(fc->playerNow->attr.damage, 15);
    EXPECT_EQ(fc->playerNow->attr.bloodMax, 120);

    EXPECT_TRUE(fc->hud().bloodBarNode->activeInHierarchy());
    EXPECT_TRUE(fc->hud().likeNode->activeInHierarchy());
    EXPECT_EQ(textOf(fc->hud().bloodText), "120/120");
    EXPECT_EQ(textOf(fc->hud().likeText), "30");
    EXPECT_EQ(fc->hud().bloodBar->scale().x, 1.0f);
    EXPECT_EQ(fc->gameMode, 0);
    EXPECT_EQ(fc->room, 0);

    // The arena: four borders tagged "ground" around a 1280 x 600 floor.
    EXPECT_EQ(fc->battleBackNode->size().x, 1280.0f);
    EXPECT_EQ(fc->battleBackNode->size().y, 600.0f);
    for (const char* border : {"arena/sky", "arena/ground", "arena/wall1", "arena/wall2"}) {
        eng::Node* b = fc->node()->find(border);
        ASSERT_NE(b, nullptr) << border;
        EXPECT_EQ(b->tag(), "ground") << border;
    }
    // Templates loaded and the fly-in icon parked off screen under the overlays.
    EXPECT_NE(fc->tanhao, nullptr);
    EXPECT_NE(fc->bloodTip, nullptr);
    ASSERT_TRUE(fc->flyNode);
    EXPECT_EQ(fc->flyNode->parent(), fc->hud().mask.get());
    EXPECT_EQ(fc->flyNode->anchoredPosition().x, 10000.0f);
}

TEST(FightControl, InitSideEffects) {
    struct Case {
        eng::PlatformProfile profile;
        int guideBefore;
        int guideAfter;
        bool pauseShown;
    };
    const Case cases[] = {
        {eng::PlatformProfile::Desktop, 0, 1, false},
        {eng::PlatformProfile::Phone, 0, 1, true},
        {eng::PlatformProfile::Desktop, 3, 3, false},
    };
    for (const Case& c : cases) {
        RunSession run(c.profile);
        run.title->guideStep = c.guideBefore;
        run.title->save("guideStep");
        fightControl* fc = run.startRun(1, 0, {0, 0, 7});
        SCOPED_TRACE(::testing::Message() << "guideStep " << c.guideBefore << " phone " << c.pauseShown);
        EXPECT_EQ(run.title->guideStep, c.guideAfter);
        EXPECT_EQ(run.session->save().getInt("guideStep"), c.guideAfter);
        EXPECT_EQ(fc->like, 7);
        EXPECT_EQ(fc->hud().pauseButtonNode->activeSelf(), c.pauseShown);
        EXPECT_EQ(fc->hud().escTextNode->activeSelf(), !c.pauseShown);
        // Both battle tracks loop on the run controller; the first station plays the common one.
        for (const auto* track : {&fc->commonBattleBgm, &fc->bossBattleBgm}) {
            ASSERT_TRUE(*track);
            EXPECT_EQ((*track)->node(), fc->node());
            EXPECT_TRUE((*track)->loop());
            EXPECT_EQ((*track)->volume(), run.title->bgmVolume);
        }
        EXPECT_TRUE(fc->commonBattleBgm->isPlaying());
        EXPECT_FALSE(fc->bossBattleBgm->isPlaying());
        EXPECT_EQ(fc->commonBattleBgm->clip(), run.tools().audioLoad.at("commonBattle"));
        EXPECT_EQ(fc->bossBattleBgm->clip(), run.tools().audioLoad.at("bossBattle"));
    }
}

TEST(FightControl, NewRunDrawsADistinctStageOrder) {
    // Several seeds are tried because one draw could be free of repeats by luck.
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        RunSession run(eng::PlatformProfile::Desktop, seed);
        fightControl* fc = run.startRun(0);
        const size_t names = run.tools().constRow().stationName.size();
        ASSERT_EQ(fc->bossArray.size(), 4u);
        ASSERT_EQ(fc->stationNameArray.size(), 4u);
        // A set drops repeats, so a size of 4 means that all four drawn values differ.
        EXPECT_EQ(std::set<int>(fc->bossArray.begin(), fc->bossArray.end()).size(), 4u) << seed;
        EXPECT_EQ(std::set<int>(fc->stationNameArray.begin(), fc->stationNameArray.end()).size(), 4u) << seed;
        for (int b : fc->bossArray) EXPECT_TRUE(b >= 1 && b <= 9) << b;
        // The numbers are used as positions in the table of station names, so the upper bound
        // comes from the loaded table and follows it when names are added.
        for (int n : fc->stationNameArray) EXPECT_TRUE(n >= 0 && static_cast<size_t>(n) < names) << n;
    }
}

TEST(FightControl, StageBuffList) {
    RunSession run;
    fightControl* fc = run.startRun(1);
    const auto& pool = run.tools().constRow().badBuffPool;
    struct Case {
        int s;
        int n102;
        int n103;
        int drawn;
    };
    // The counts follow a cycle of 102, 103 and a drawn buff, so stage 4 has two 102, one 103 and
    // one drawn. The list itself is grouped by kind and not in cycle order: {102, 102, 103,
    // drawn}.
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1},
                          {4, 2, 1, 1}, {6, 2, 2, 2}, {9, 3, 3, 3}};
    for (const Case& c : cases) {
        std::vector<int> list = fc->stageBuffList(c.s);
        // This has to be an ASSERT: std::equal below reads as many elements from the list as the
        // expected head has, and would run past the end of a shorter one.
        ASSERT_EQ(list.size(), static_cast<size_t>(c.s)) << c.s;
        std::vector<int> expectHead(static_cast<size_t>(c.n102), 102);
        expectHead.insert(expectHead.end(), static_cast<size_t>(c.n103), 103);
        EXPECT_TRUE(std::equal(expectHead.begin(), expectHead.end(), list.begin())) << c.s;
        // Whatever follows the fixed head must come from the pool and must not be 102 or 103, even
        // if the pool held them, or the fixed counts would be wrong.
        for (size_t i = expectHead.size(); i < list.size(); ++i) {
            EXPECT_NE(list[i], 102);
            EXPECT_NE(list[i], 103);
            EXPECT_NE(std::find(pool.begin(), pool.end(), list[i]), pool.end()) << list[i];
        }
    }
}

TEST(FightControl, ChangeLike) {
    RunSession run;
    fightControl* fc = run.startRun(1, 0, {0, 0, 50});
    struct Case {
        int type;
        int num;
        bool result;
        int after;
    };
    const Case cases[] = {
        {0, 60, false, 50},  // a spend beyond the balance is refused
        {0, 50, true, 0},   {1, 30, true, 30}, {2, 10, true, 20}, {2, 25, true, 0},  // a loss stops at 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fc->changeLike(static_cast<LikeChange>(c.type), c.num), c.result) << c.type << " " << c.num;
        EXPECT_EQ(fc->like, c.after);
        EXPECT_EQ(textOf(fc->hud().likeText), std::to_string(c.after));
    }
}

TEST(FightControl, CornerTitle) {
    // The station's number and name, then the room out of five.
    EXPECT_EQ(fightControl::cornerTitle(2, {"A", "B"}, 3), "第2站 A  第3/5B");
}

TEST(FightControl, SaveFightDataWritesEveryKeyWithItsType) {
    RunSession run;
    fightControl* fc = run.startRun(0);
    fc->setLikes(345);
    fc->placeAt(2, 4);
    fc->isReborn = true;
    fc->setPacks({{3, 1}, {7, 2}}, {{102, 2}});
    fc->setChoice({4, 9, 12}, {-1, 3, -1});
    fc->stationName = {"热搜榜", "条热搜"};
    fc->playerNow->attr.shotSpeed = 1.75f;
    fc->playerNow->attr.bloodNow = 61;
    fc->saveFightData();

    using T = eng::SaveValue::Type;
    const eng::SaveStore& store = run.session->save();
    struct Key {
        const char* name;
        eng::SaveValue value;
    };
    const Key keys[] = {
        {"haveSave", eng::SaveValue(true)},
        {"playerAttr", eng::SaveValue(AttrRecord::toStore(fc->playerNow->attr))},
        {"buffPack", eng::SaveValue(eng::SaveValue::IntArrayList{{3, 1}, {7, 2}})},
        {"enemyBuffPack", eng::SaveValue(eng::SaveValue::IntArrayList{{102, 2}})},
        {"like", eng::SaveValue(345)},
        {"station", eng::SaveValue(2)},
        {"room", eng::SaveValue(4)},
        {"isReborn", eng::SaveValue(true)},
        {"chooseBuffList", eng::SaveValue(eng::SaveValue::IntArray{4, 9, 12})},
        {"eventId", eng::SaveValue(eng::SaveValue::IntArray{-1, 3, -1})},
        {"stationName", eng::SaveValue(eng::SaveValue::StringArray{"热搜榜", "条热搜"})},
        {"stationNameArray", eng::SaveValue(fc->stationNameArray)},
        {"bossArray", eng::SaveValue(fc->bossArray)},
        {"gameMode", eng::SaveValue(0)},
    };
    // The run save's one table holds exactly these keys, in this order.
    std::vector<std::string_view> names;
    for (const Key& k : keys) names.emplace_back(k.name);
    EXPECT_EQ(RunSave::keys(), names);
    for (const Key& k : keys) {
        ASSERT_TRUE(store.exists(k.name)) << k.name;
        EXPECT_EQ(store.get(k.name).type(), k.value.type()) << k.name;
        EXPECT_TRUE(store.get(k.name) == k.value) << k.name;
    }
    // The attributes keep each field's own type: ints stay ints and floats floats.
    const eng::Record& attr = store.getRecord("playerAttr");
    EXPECT_EQ(attr.size(), 28u);
    EXPECT_EQ(attr.get("bloodNow").type(), T::Int);
    EXPECT_EQ(attr.get("shotSpeed").type(), T::Float);
    EXPECT_EQ(attr.getFloat("shotSpeed"), 1.75f);
    EXPECT_EQ(attr.get("suddenSkillRatio").type(), T::Int);
    EXPECT_EQ(attr.get("criticalRatio").type(), T::Float);
}

// A saved run continues with exactly the saved values: likes, attributes, counters and the
// corner title; the keycap bonuses of the continuing session are not added.
TEST(FightControl, ContinueSavedRun) {
    std::filesystem::path folder;
    std::vector<int> bosses;
    {
        RunSession first;
        first.keepFolder();
        folder = first.data;
        fightControl* fc = first.startRun(1);
        fc->setLikes(222);
        fc->placeAt(3, 2);
        fc->setPacks({{5, 1}}, fc->enemyBuffPack);
        fc->setChoice({1, 2, 3}, {-1, -1, 4});
        fc->stationName = {"私信箱", "封私信"};
        fc->playerNow->attr.bloodMax = 130;
        fc->playerNow->attr.bloodNow = 65;
        fc->playerNow->attr.damage = 18;
        bosses = fc->bossArray;
        fc->saveFightData();
    }
    RunSession second(eng::PlatformProfile::Desktop, 0x5eed, folder);
    fightControl* fc = second.startRun(-1, 0, {9, 9, 500});
    EXPECT_EQ(fc->like, 222);
    EXPECT_EQ(textOf(fc->hud().likeText), "222");
    EXPECT_EQ(fc->station, 3);
    EXPECT_EQ(fc->room, 2);
    EXPECT_EQ(fc->gameMode, 1);
    EXPECT_EQ(fc->buffPack, (std::vector<std::vector<int>>{{5, 1}}));
    EXPECT_EQ(fc->chooseBuffList, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fc->eventId, (std::vector<int>{-1, -1, 4}));
    EXPECT_EQ(fc->bossArray, bosses);
    EXPECT_EQ(fc->playerNow->attr.damage, 18);
    EXPECT_EQ(fc->playerNow->attr.bloodMax, 130);
    EXPECT_EQ(textOf(fc->hud().bloodText), "65/130");
    EXPECT_FLOAT_EQ(fc->hud().bloodBar->scale().x, 0.5f);
    EXPECT_EQ(textOf(fc->hud().smallTitleText), "第3站 私信箱  第2/5封私信");
    // Shown over the reopened buff choice, not only from the next room on.
    EXPECT_TRUE(fc->hud().smallTitleText->node()->activeInHierarchy());
    EXPECT_TRUE(fc->commonBattleBgm->isPlaying());
    EXPECT_FALSE(fc->bossBattleBgm->isPlaying());
    second.session->save().flush();
    std::filesystem::remove_all(folder);
}

// A saved run that does not open (a key of another type) is given up: nothing half-built stays,
// the title is as it was, the save can no longer be continued and the player is told.
TEST(FightControl, ASavedRunThatDoesNotOpenIsGivenUp) {
    RunSession run;
    eng::SaveStore& store = run.session->save();
    store.setMany({{"haveSave", eng::SaveValue(true)}, {"like", eng::SaveValue("many")}});
    EXPECT_EQ(run.title->openFight(RunMode::Continue, 0, {0, 0, 0}), nullptr);
    run.session->scene().step();
    EXPECT_EQ(run.title->node()->find("mainGame(Clone)"), nullptr);
    EXPECT_FALSE(run.title->fightState);
    EXPECT_FALSE(store.getBool("haveSave"));
    EXPECT_NE(run.title->node()->find("dialog(Clone)"), nullptr);
}

// A run whose creator has fallen starts no more rooms or stations, whatever was still on its way
// (a choice left, a curtain lifting).
TEST(FightControl, AnEndingRunStartsNoMoreRooms) {
    RunSession run;
    fightControl* fc = run.startRun(1);
    // Three seconds take the run past its opening, so the counters noted next belong to a run
    // under way.
    run.scene().advance(eng::Scene::stepsFor(3.0));
    const int room = fc->room, station = fc->station;
    // After the fall the controller is stepped once and then called directly, as a late callback
    // would do. Both calls must return quietly and leave room and station as they were.
    fc->toEndFalse();
    run.scene().step();
    EXPECT_NO_THROW(fc->setRoom());
    EXPECT_NO_THROW(fc->setMission());
    EXPECT_EQ(fc->room, room);
    EXPECT_EQ(fc->station, station);
}
