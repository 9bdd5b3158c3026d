// The keycap collection and the coffee beans: the draw's rules, the panel, purchases, the bean
// advert and its daily limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ads/SimulatedAds.h"
#include "engine/core/Random.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/run/RunSession.h"
#include "title/KeycapDraw.h"
#include "title/Keycaps.h"

using namespace danmu;
using danmu::test::RunSession;

namespace {

// Both ends of each range are rolled, so a limit that moves by one fails here: 0 to 69 gives
// quality 0, 70 to 89 gives 1, and 90 to 99 gives 2.
TEST(KeycapDraw, OddsRefundsAndGridFollowTheirTables) {
    struct Roll {
        int roll, quality;
    };
    for (Roll r : {Roll{0, 0}, {69, 0}, {70, 1}, {89, 1}, {90, 2}, {99, 2}})
        EXPECT_EQ(KeycapDraw::qualityOfRoll(r.roll), r.quality) << r.roll;

    struct Case {
        int owned, drawn, after, refund;
    };
    // An owned quality of -1 means the keycap is not owned. The better of the owned and drawn
    // qualities is kept, and the lower one is paid back at 50 beans a level. Owned 1 and drawn 2
    // keeps 2 and refunds 100; owned 2 and drawn 0 keeps 2 and refunds 50. A new keycap refunds
    // nothing.
    const Case cases[] = {
        {-1, 0, 0, 0}, {-1, 2, 2, 0},                   // new keycaps
        {0, 1, 1, 50}, {0, 2, 2, 50},  {1, 2, 2, 100},  // upgrades
        {0, 0, 0, 50}, {1, 0, 1, 50},  {1, 1, 1, 100},  // already owned as good or better
        {2, 0, 2, 50}, {2, 1, 2, 100}, {2, 2, 2, 150},
    };
    for (const Case& c : cases) {
        key k{1, "Esc", c.owned, {0, 1, 2, 3}};
        const KeycapDraw::Outcome out = KeycapDraw::apply(k, c.drawn);
        EXPECT_EQ(k.quality, c.after) << c.owned << " drew " << c.drawn;
        EXPECT_EQ(out.refund, c.refund) << c.owned << " drew " << c.drawn;
        // The outcome reports the quality that was drawn, even when the keycap keeps a better one.
        EXPECT_EQ(out.quality, c.drawn);
        if (c.refund > 0) {
            EXPECT_NE(out.message.find(std::to_string(c.refund) + "咖啡豆"), std::string::npos);
        }
    }

    // Seven tiles fill a row and each started row adds 65, so 7 keycaps need 65, the eighth opens
    // a second row for 130, and 15 need three rows, 195.
    for (auto [n, h] : std::vector<std::pair<int, float>>{{1, 65}, {7, 65}, {8, 130}, {14, 130}, {15, 195}, {28, 260}})
        EXPECT_EQ(KeycapDraw::gridHeight(n), h) << n;
}

TEST(KeycapDraw, EveryQualityAndKeycapCanBeDrawn) {
    std::vector<key> keys(3, key{0, "A", -1, {0, 1, 2, 3}});
    eng::Random random;
    // The fixed seed makes the counts below the same on each run with the same generator.
    random.seed(7);
    int qualities[3] = {0, 0, 0};
    std::vector<int> hits(3, 0);
    for (int i = 0; i < 2000; ++i) {
        // Ownership is cleared before each draw. A keycap left at a better quality would keep it,
        // and the check that its quality equals the drawn one would fail.
        for (key& k : keys) k.quality = -1;
        const KeycapDraw::Outcome out = KeycapDraw::draw(keys, random);
        ++qualities[out.quality];
        ++hits[static_cast<size_t>(out.index)];
        EXPECT_EQ(keys[static_cast<size_t>(out.index)].quality, out.quality);
    }
    // 70, 20 and 10 in a hundred, within a generous margin.
    EXPECT_NEAR(qualities[0], 1400, 120);
    EXPECT_NEAR(qualities[1], 400, 90);
    EXPECT_NEAR(qualities[2], 200, 70);
    // An even choice among three keycaps gives about 667 hits each in 2000 draws, so 550 leaves
    // room for chance but catches a keycap that is rarely picked.
    for (int h : hits) EXPECT_GT(h, 550);
    std::vector<key> none;
    // With no keycap to choose there is no valid index to return, so the draw must throw.
    EXPECT_THROW(KeycapDraw::draw(none, random), std::invalid_argument);
}

// A started title on the shipped content, its tutorial far enough for the panel.
class Keycaps : public ::testing::Test {
protected:
    std::unique_ptr<RunSession> game;
    // Points into the session held by game, so it is valid only as long as that session; open()
    // sets both together.
    startControl* t = nullptr;

    void open(eng::PlatformProfile profile = eng::PlatformProfile::Desktop) {
        game = std::make_unique<RunSession>(profile);
        t = game->title;
        t->setTutorialStep(3);
    }
    eng::Node* at(const std::string& path) { return t->node()->find(path); }
    void press(eng::Node* n) {
        ASSERT_NE(n, nullptr);
        ASSERT_TRUE(n->getComponent<eng::Button>()->press());
    }
    void press(const std::string& path) { press(at(path)); }
    std::string text(eng::Node* n) { return n->getComponent<eng::Text>()->text(); }
    int count(const std::string& name) {
        int c = 0;
        for (size_t i = 0; i < t->node()->childCount(); ++i) c += t->node()->child(i)->name() == name;
        return c;
    }
    eng::Node* tile(size_t i) { return at("upNode/view/viewport/content/jianmaoMother")->child(i); }
    eng::Node* detail() { return at("upNode/jianmaoMessage(Clone)"); }
    const eng::SaveStore& store() { return game->session->save(); }
    void step(int n = 1) { game->scene().advance(n); }
};

TEST_F(Keycaps, ThePanelOpensFromTheThirdTutorialStepWithOneColouredTilePerKeycap) {
    open();
    t->setTutorialStep(2);
    press("menu/upButton");
    EXPECT_FALSE(t->upNode->activeSelf());
    EXPECT_EQ(count("tips(Clone)"), 1);

    t->setTutorialStep(3);
    t->setKeycapQuality(2, 1);
    t->setBeans(321);
    press("menu/upButton");
    ASSERT_TRUE(t->upNode->activeSelf());
    EXPECT_FALSE(at("upNode/ads")->activeSelf());  // no adverts on the desktop
    EXPECT_EQ(text(at("upNode/coin/num")), "321");
    EXPECT_EQ(at("upNode/view/viewport/content/jianmaoMother")->childCount(), t->keyList.size());
    EXPECT_EQ(at("upNode/view/viewport/content")->sizeDelta().y,
              KeycapDraw::gridHeight(static_cast<int>(t->keyList.size())));
    EXPECT_EQ(tile(2)->getComponent<eng::Image>()->color(), KeycapDraw::colour(1));
    EXPECT_EQ(tile(3)->getComponent<eng::Image>()->color(), KeycapDraw::colour(-1));
    press("upNode/close");
    EXPECT_FALSE(t->upNode->activeSelf());
}

TEST_F(Keycaps, TheDetailWindowSellsOnlyHigherQualitiesAndAPurchaseIsOneWrite) {
    open();
    press("menu/upButton");
    struct Shown {
        int quality;
        bool buy[3];
        std::string own;
    };
    for (const Shown& s :
         {Shown{-1, {true, true, true}, "未获得"}, Shown{0, {false, true, true}, "已解锁蓝色"},
          Shown{1, {false, false, true}, "已解锁紫色"}, Shown{2, {false, false, false}, "已解锁橙色"}}) {
        t->setKeycapQuality(0, s.quality);
        press(tile(0));
        eng::Node* w = detail();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(text(w->find("own")), s.own);
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(w->find("buy" + std::to_string(b + 1))->activeSelf(), s.buy[b]) << s.quality << " buy" << b + 1;
        if (s.quality == 0) {
            EXPECT_EQ(w->find("buy3")->anchoredPosition(), eng::Vec2(0.0f, -125.0f));
        }
        if (s.quality == 1) {
            EXPECT_EQ(w->find("buy3")->anchoredPosition(), eng::Vec2(0.0f, -90.0f));
        }
        EXPECT_EQ(text(w->find("buy3/cost/num")), "1500");
        EXPECT_EQ(text(w->find("attr1/num")), KeycapDraw::effectText(t->keyList[0], 0));
        press(w->find("close"));
        step();
    }

    // Orange at once for 1500 of exactly 1500; then one bean short of another purchase.
    t->setKeycapQuality(0, -1);
    t->setBeans(1500);
    press(tile(0));
    press(detail()->find("buy3"));
    step();
    EXPECT_EQ(detail(), nullptr);
    EXPECT_EQ(t->diamondNum, 0);
    EXPECT_EQ(t->keyList[0].quality, 2);
    EXPECT_EQ(store().getInt("diamond"), 0);
    EXPECT_EQ(store().getRecordList("keyList")[0].getInt("quality"), 2);
    EXPECT_EQ(tile(0)->getComponent<eng::Image>()->color(), KeycapDraw::colour(2));

    t->setBeans(499);
    press(tile(1));
    press(detail()->find("buy1"));
    EXPECT_NE(detail(), nullptr);
    EXPECT_EQ(t->diamondNum, 499);
    EXPECT_EQ(t->keyList[1].quality, -1);
    EXPECT_GE(count("tips(Clone)"), 1);
}

TEST_F(Keycaps, ADrawPaysARefundsAndShowsWhatWasDrawn) {
    open();
    t->setEveryKeycapQuality(2);  // every draw refunds by the drawn quality
    t->setBeans(100);
    press("menu/upButton");
    press("upNode/chou");
    eng::Node* result = at("draw(Clone)");
    ASSERT_NE(result, nullptr);
    const int refund = t->diamondNum;
    EXPECT_TRUE(refund == 50 || refund == 100 || refund == 150) << refund;
    EXPECT_EQ(store().getInt("diamond"), refund);
    EXPECT_EQ(text(at("upNode/coin/num")), std::to_string(refund));
    const int q = refund / 50 - 1;
    EXPECT_EQ(result->find("keyboard/jianmao")->getComponent<eng::Image>()->color(), KeycapDraw::colour(q));
    EXPECT_NE(text(result->find("keyboard/des")).find("本次返还" + std::to_string(refund)), std::string::npos);
    step(40);
    EXPECT_FLOAT_EQ(result->find("keyboard")->scale().x, 1.0f);
    press(result);
    step();
    EXPECT_EQ(at("draw(Clone)"), nullptr);

    // Short of the price: the tip, nothing drawn.
    t->setBeans(99);
    press("upNode/chou");
    EXPECT_EQ(at("draw(Clone)"), nullptr);
    EXPECT_EQ(t->diamondNum, 99);
}

TEST_F(Keycaps, TheBonusSummarySumsTheOwnedKeycaps) {
    open();
    t->setEveryKeycapQuality(-1);
    t->setKeycapQuality(0, 2);
    const std::vector<int> sum = danmu::Keycaps::keyBonuses(t->keyList);
    press("menu/upButton");
    press("upNode/upMessage");
    eng::Node* summary = at("jianmaoUp(Clone)");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(text(summary->find("own")), "攻击+" + std::to_string(sum[0]) + "\n自尊心+" + std::to_string(sum[1]) +
                                              "\n初始赞数+" + std::to_string(sum[2]));
    EXPECT_GT(sum[0] + sum[1] + sum[2], 0);
}

TEST_F(Keycaps, BeansAreSpentToTheLastAndAGrantPopsUpOnlyWhenAsked) {
    open();
    t->setBeans(40);
    EXPECT_FALSE(t->changeDiamond(CoffeeBeans::Change::Spend, 41, false));
    EXPECT_EQ(t->diamondNum, 40);
    EXPECT_EQ(count("tips(Clone)"), 1);
    EXPECT_TRUE(t->changeDiamond(CoffeeBeans::Change::Spend, 40, false));
    EXPECT_EQ(t->diamondNum, 0);
    EXPECT_EQ(store().getInt("diamond"), 0);
    EXPECT_TRUE(t->changeDiamond(CoffeeBeans::Change::Grant, 30, false));
    EXPECT_EQ(count("getDiamond(Clone)"), 0);
    EXPECT_EQ(text(at("coin/num")), "30");
    EXPECT_TRUE(t->changeDiamond(CoffeeBeans::Change::Grant, 30, true));
    eng::Node* pop = at("getDiamond(Clone)");
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(text(pop->find("back/num")), "+30");
    EXPECT_EQ(store().getInt("diamond"), 60);
    press(pop);
    step();
    EXPECT_EQ(count("getDiamond(Clone)"), 0);
}

// The bean advert on the phone profile, with each way the simulated provider can end an advert:
// the game frozen and the music silent while it plays.
TEST_F(Keycaps, TheBeanAdvertPaysOnEveryCloseTenTimesADay) {
    open(eng::PlatformProfile::Phone);
    auto* ads = dynamic_cast<eng::SimulatedAds*>(game->scene().service<eng::RewardedAds>());
    ASSERT_NE(ads, nullptr);
    ads->setAdvertLength(0.5);
    ads->setLoadDelay(0.1);
    t->setBeans(0);
    press("menu/upButton");
    ASSERT_TRUE(at("upNode/ads")->activeSelf());

    // Nothing ready: the tip, and the count stays.
    ads->setAlwaysEmpty(true);
    press("upNode/ads");
    EXPECT_EQ(t->adsDiamondTimes, 0);
    EXPECT_EQ(count("tips(Clone)"), 1);
    ads->setAlwaysEmpty(false);
    step(eng::Scene::stepsFor(eng::SimulatedAds::kDefaultLoadDelay));

    using O = eng::SimulatedAds::Outcome;
    const O outcomes[] = {O::Closes, O::ClosesWithError, O::FailsToPlay};
    for (int i = 0; i < 10; ++i) {
        ads->load(game->session->settings().adPlacement());
        step(eng::Scene::stepsFor(0.2));
        ads->setOutcome(outcomes[i % 3]);
        press("upNode/ads");
        EXPECT_EQ(t->adsDiamondTimes, i + 1);
        EXPECT_EQ(store().getInt("adsDiamondTimes"), i + 1);
        EXPECT_TRUE(t->startBgm->mute()) << i;
        EXPECT_EQ(game->scene().clock().timeScale(), 0.0) << i;  // the game stands still meanwhile
        step(eng::Scene::stepsFor(0.6));
        EXPECT_FALSE(t->startBgm->mute()) << i;
        EXPECT_EQ(game->scene().clock().timeScale(), 1.0) << i;
        EXPECT_EQ(t->diamondNum, 30 * (i + 1)) << i;
        for (eng::Node* pop = at("getDiamond(Clone)"); pop; pop = at("getDiamond(Clone)")) {
            press(pop);
            step();
        }
    }
    step(eng::Scene::stepsFor(0.2));
    press("upNode/ads");
    EXPECT_EQ(t->adsDiamondTimes, 10);
    EXPECT_EQ(t->diamondNum, 300);
    EXPECT_FALSE(ads->playing());
}

}  // namespace
