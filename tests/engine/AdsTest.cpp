/*
 * Drives the simulated advert provider step by step and checks when an advert becomes ready, what
 * it shows and how often its listener is called. The fixture initialises the provider, records
 * each close with its real time, and collects log lines from warning level up. The usual path is
 * load, wait out the delay, play, then advance the scene until the advert closes; each play uses
 * up the loaded advert. Waiting is counted in scene steps, 60 to a second, so tests can stop one
 * step short of an event. The last test covers which provider each platform profile gets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdOverlay.h"
#include "engine/ads/NoAds.h"
#include "engine/ads/RewardedAds.h"
#include "engine/ads/SimulatedAds.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {

// Besides naming the advert, this text is searched for in captured log lines to show that it does
// not appear there.
const std::string kPlacement = "0a1b2c3d4e5";

// A scene with a simulated provider, its listener counting the closes, and the log captured.
class SimulatedAdsTest : public ::testing::Test {
protected:
    // One call of the listener, with the real time at which it came, so that tests can measure how
    // long the advert ran.
    struct Close {
        std::string placement;
        std::string reward;
        double realTime;
    };

    void SetUp() override {
        Log::setQuiet(true);
        Log::setObserver([this](Log::Level level, std::string_view line) {
            // Levels are ordered by severity, so errors are collected here along with warnings.
            if (level >= Log::Level::Warn) warnings.emplace_back(line);
        });
        // Has to come before the first load: a provider that is not initialised ignores loads and
        // logs a warning.
        ads.initialise("1234", "0123456789abcdef");
        ads.setClosedListener([this](const std::string& p, const std::string& r) {
            closes.push_back({p, r, scene.clock().realTime()});
        });
    }
    void TearDown() override {
        // The observer points into the fixture, so it is removed before the fixture is destroyed.
        Log::setObserver({});
        Log::setQuiet(false);
    }

    // Load and wait out the delay.
    void loadReady() {
        // The check at the end is fatal for this helper alone; the calling test carries on after a
        // failure here.
        ads.load(kPlacement);
        scene.advance(Scene::stepsFor(SimulatedAds::kDefaultLoadDelay));
        ASSERT_TRUE(ads.isReady(kPlacement));
    }

    // Declared before the provider, which is built on it, so the scene also outlives the provider
    // on destruction.
    Scene scene;
    SimulatedAds ads{scene};
    std::vector<Close> closes;
    std::vector<std::string> warnings;
};

TEST_F(SimulatedAdsTest, ReadyOnlyAfterALoadAndItsDelayInRealTime) {
    // A time scale of 0 stops game time, so the delay can pass only if it is counted in real time.
    scene.clock().setTimeScale(0.0f);
    EXPECT_FALSE(ads.isReady(kPlacement));
    ads.load(kPlacement);
    EXPECT_FALSE(ads.isReady(kPlacement));
    // One second is 60 steps. After 59 the advert must not be ready, and the single step further
    // down completes the delay. Had the second load restarted it, that step would not be enough.
    scene.advance(Scene::stepsFor(1.0) - 1);
    EXPECT_FALSE(ads.isReady(kPlacement));
    // A second load while one is under way does not put it off.
    ads.load(kPlacement);
    scene.step();
    EXPECT_TRUE(ads.isReady(kPlacement));
    EXPECT_FALSE(ads.isReady("ffffffffff0")) << "another placement was never loaded";
}

TEST_F(SimulatedAdsTest, LoadBeforeInitialiseLoadsNothing) {
    Scene other;
    // A second provider, because the fixture's own is already initialised. Its warning still
    // reaches the shared observer.
    SimulatedAds fresh(other);
    fresh.load(kPlacement);
    other.advance(Scene::stepsFor(2.0));
    EXPECT_FALSE(fresh.isReady(kPlacement));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find(kPlacement), std::string::npos) << "the placement is never logged";
}

TEST_F(SimulatedAdsTest, PlayShowsABlockingOverlayOnTopAndClosesAfterItsLengthInRealTime) {
    EventSystem* events = scene.createNode("events")->addComponent<EventSystem>();
    Node* button = scene.createNode("button");
    // With pivot and anchor at the corner and the size of the screen, the button lies under every
    // point tested, so a hit elsewhere means that something is above it.
    button->setSizeDelta(scene.screenSize());
    button->setPivot({0, 0});
    button->setAnchor({0, 0});
    button->addComponent<Image>();
    loadReady();
    ASSERT_EQ(events->hit({640, 360}), button);

    scene.clock().setTimeScale(0.0f);  // the game freezes while the advert plays
    const double started = scene.clock().realTime();
    const double gameTime = scene.clock().time();
    ads.play(kPlacement);
    EXPECT_TRUE(ads.playing());
    // Playing uses the loaded advert up at once, not when it closes.
    EXPECT_FALSE(ads.isReady(kPlacement));
    Node* overlay = scene.find(AdOverlay::kNodeName);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(ads.overlay(), overlay);
    ASSERT_NE(overlay->find("back/caption"), nullptr);
    EXPECT_EQ(overlay->find("back/caption")->getComponent<Text>()->text(), AdOverlay::kCaption);
    Text* countdown = overlay->find("back/countdown")->getComponent<Text>();
    EXPECT_EQ(countdown->text(), "5 秒");
    EXPECT_EQ(events->hit({640, 360}), overlay->find("back")) << "the advert takes the pointer";
    EXPECT_EQ(events->hit({2, 2}), overlay->find("back")) << "over the whole screen";

    // Something put under the root while the advert plays stays beneath it.
    Node* late = scene.createNode("tip");
    late->setSizeDelta({100, 100});
    late->setAnchor({0, 0});
    late->setAnchoredPosition({640, 360});
    late->addComponent<Image>();
    scene.step();
    // The last child's index is one less than the number of children, so this means the overlay is
    // topmost.
    EXPECT_EQ(overlay->siblingIndex() + 1, scene.root().childCount());
    EXPECT_EQ(events->hit({640, 360}), overlay->find("back"));

    // One step has been taken already, so these 119 make 120, or 2 seconds, and leave 3 on the
    // countdown. The 179 that follow bring the total to 299, one short of the close at 300.
    scene.advance(Scene::stepsFor(2.0) - 1);
    EXPECT_EQ(countdown->text(), "3 秒");
    scene.advance(Scene::stepsFor(3.0) - 1);
    EXPECT_TRUE(closes.empty());
    EXPECT_NE(scene.find(AdOverlay::kNodeName), nullptr);

    scene.step();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].placement, kPlacement);
    EXPECT_EQ(closes[0].reward, SimulatedAds::kReward);
    EXPECT_NEAR(closes[0].realTime - started, 5.0, 1e-6);
    EXPECT_EQ(scene.find(AdOverlay::kNodeName), nullptr) << "removed in the step it closed";
    EXPECT_FALSE(ads.playing());
    EXPECT_EQ(scene.clock().time(), gameTime) << "no game time passed";
    // With the overlay gone the pointer falls to the node added during the advert, which lies
    // above the button.
    EXPECT_EQ(events->hit({640, 360}), late);

    // Played once: not ready again until the next load, and the listener is not heard again.
    scene.advance(Scene::stepsFor(3.0));
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_FALSE(ads.isReady(kPlacement));
    loadReady();
    EXPECT_TRUE(warnings.empty());
}

TEST_F(SimulatedAdsTest, TheListenerSetLastIsTheOneCalledAndMayLoadTheNextAdvert) {
    int oldCalls = 0;
    // Set before play and replaced while the advert runs, so a provider that kept the listener
    // from the start of play would raise this count.
    ads.setClosedListener([&oldCalls](const std::string&, const std::string&) { ++oldCalls; });
    loadReady();
    ads.play(kPlacement);
    // The game sets its listener right after starting the advert, and loads the next one.
    ads.setClosedListener([this](const std::string& p, const std::string& r) {
        closes.push_back({p, r, scene.clock().realTime()});
        // Loading from inside the callback must work although the advert is only just closing. The
        // delay starts then, so the new advert is not ready right after the close.
        ads.load(p);
    });
    scene.advance(Scene::stepsFor(SimulatedAds::kDefaultAdvertLength));
    EXPECT_EQ(oldCalls, 0);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_FALSE(ads.isReady(kPlacement));
    scene.advance(Scene::stepsFor(SimulatedAds::kDefaultLoadDelay));
    EXPECT_TRUE(ads.isReady(kPlacement));
}

TEST_F(SimulatedAdsTest, PlayWithNothingReadyDoesNothingButWarn) {
    ads.play(kPlacement);
    EXPECT_FALSE(ads.playing());
    EXPECT_EQ(scene.find(AdOverlay::kNodeName), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].find(kPlacement), std::string::npos) << "the placement is never logged";

    loadReady();
    ads.play(kPlacement);
    ads.play(kPlacement);  // a second play while one is on screen
    // Six seconds outlast the 5 second advert. One close shows that the refused second play
    // neither restarted the first nor queued another; the two warnings are one for each refused
    // play.
    scene.advance(Scene::stepsFor(6.0));
    EXPECT_EQ(closes.size(), 1u);
    EXPECT_EQ(warnings.size(), 2u);
}

// An advert set to fail still takes the advert and still calls the listener once, with the error
// reward: after half its length when it closes with an error, in the next step with nothing on
// screen when it fails to play.
TEST_F(SimulatedAdsTest, FailingAdvertsCallTheListenerOnceWithTheError) {
    struct Case {
        // What to set before play, how many seconds later the listener should hear, and whether
        // the advert's panel is visible meanwhile.
        SimulatedAds::Outcome outcome;
        double closesAfter;
        bool shown;
    };
    const double length = SimulatedAds::kDefaultAdvertLength;
    // With the default length of 5 seconds, an advert closing with an error ends after 2.5, and
    // one that fails to play ends in the next step.
    for (Case c : {Case{SimulatedAds::Outcome::ClosesWithError, length / 2.0, true},
                   Case{SimulatedAds::Outcome::FailsToPlay, 0.0, false}}) {
        SCOPED_TRACE(std::string(SimulatedAds::outcomeName(c.outcome)));
        closes.clear();
        loadReady();
        // Set after loading, which shows that the outcome applies to an advert that is already
        // loaded.
        ads.setOutcome(c.outcome);
        const double start = scene.clock().realTime();
        ads.play(kPlacement);
        EXPECT_FALSE(ads.isReady(kPlacement));
        Node* overlay = ads.overlay();
        ASSERT_NE(overlay, nullptr);
        // The overlay node exists in both cases; when the advert fails to play, its panel is just
        // inactive.
        EXPECT_EQ(overlay->find("back")->activeSelf(), c.shown);
        // Runs for the full length in both cases, so that a second call of the listener would be
        // counted.
        scene.advance(Scene::stepsFor(length));
        ASSERT_EQ(closes.size(), 1u);
        EXPECT_EQ(closes[0].reward, SimulatedAds::kErrorReward);
        // Two steps of tolerance, because a failed play is reported one step after the call and
        // not at once.
        EXPECT_NEAR(closes[0].realTime - start, c.closesAfter, 2.0 / 60.0);
        EXPECT_FALSE(ads.playing());
    }
    SimulatedAds::Outcome parsed{};
    EXPECT_TRUE(SimulatedAds::outcomeFromName("error", parsed));
    EXPECT_EQ(parsed, SimulatedAds::Outcome::ClosesWithError);
    EXPECT_FALSE(SimulatedAds::outcomeFromName("late", parsed));
}

TEST_F(SimulatedAdsTest, AlwaysEmptyMeansNothingIsEverReady) {
    ads.setAlwaysEmpty(true);
    ads.load(kPlacement);
    // Well past the one second delay, so a load that was merely waiting would have finished.
    scene.advance(Scene::stepsFor(3.0));
    EXPECT_FALSE(ads.isReady(kPlacement));
    ads.play(kPlacement);
    EXPECT_FALSE(ads.playing());

    ads.setAlwaysEmpty(false);
    EXPECT_FALSE(ads.isReady(kPlacement)) << "loads made while empty were dropped";
    loadReady();
    // The switch also acts on readiness itself: the advert loaded just before is reported as not
    // ready.
    ads.setAlwaysEmpty(true);
    EXPECT_FALSE(ads.isReady(kPlacement)) << "a loaded advert is hidden too";
}

TEST_F(SimulatedAdsTest, ConfigurableTimes) {
    ads.setLoadDelay(0.5);
    ads.setAdvertLength(2.0);
    ads.load(kPlacement);
    // Half a second is 30 steps. The 2 second advert then takes 120, checked as 119 and one more.
    scene.advance(Scene::stepsFor(0.5));
    ASSERT_TRUE(ads.isReady(kPlacement));
    ads.play(kPlacement);
    EXPECT_EQ(ads.overlay()->find("back/countdown")->getComponent<Text>()->text(), "2 秒");
    scene.advance(Scene::stepsFor(2.0) - 1);
    EXPECT_TRUE(closes.empty());
    scene.step();
    EXPECT_EQ(closes.size(), 1u);
}

TEST_F(SimulatedAdsTest, AProviderGoneWhilePlayingTakesItsAdvertAlongAndCallsNobody) {
    int calls = 0;
    {
        // Held by pointer in an inner scope so that it can be destroyed in the middle of its
        // advert, while the scene lives on.
        auto shortLived = std::make_unique<SimulatedAds>(scene);
        shortLived->initialise("1234", "0123456789abcdef");
        shortLived->setClosedListener([&calls](const std::string&, const std::string&) { ++calls; });
        shortLived->load(kPlacement);
        scene.advance(Scene::stepsFor(1.0));
        shortLived->play(kPlacement);
        ASSERT_NE(scene.find(AdOverlay::kNodeName), nullptr);
    }
    // Runs past the moment the advert would have closed, so a late call to the listener or a
    // leftover overlay would show.
    scene.advance(Scene::stepsFor(6.0));
    EXPECT_EQ(scene.find(AdOverlay::kNodeName), nullptr);
    EXPECT_EQ(calls, 0);
}

TEST(RewardedAds, TheDesktopHasNoAdvertsAndThePhoneProfileTheSimulatedOnes) {
    std::vector<std::string> errors;
    Log::setQuiet(true);
    Log::setObserver([&errors](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error) errors.emplace_back(line);
    });
    Scene scene;
    // install registers the provider as a service of the scene and returns a reference to it,
    // whereas forPlatform below hands the caller an owned object.
    RewardedAds& desktop = RewardedAds::install(scene, Platform(PlatformProfile::Desktop));
    EXPECT_EQ(scene.service<RewardedAds>(), &desktop);
    ASSERT_NE(dynamic_cast<NoAds*>(&desktop), nullptr);
    desktop.initialise("1234", "0123456789abcdef");
    desktop.load(kPlacement);
    scene.advance(Scene::stepsFor(2.0));
    EXPECT_FALSE(desktop.isReady(kPlacement));
    desktop.play(kPlacement);
    EXPECT_EQ(scene.find(AdOverlay::kNodeName), nullptr);
    // One error for each of initialise, load, isReady and play. The loop after it checks that
    // neither the placement nor the second initialise argument appears in these lines.
    EXPECT_EQ(errors.size(), 4u) << "every call on the desktop is a fault of the caller";
    for (const std::string& e : errors) {
        EXPECT_EQ(e.find(kPlacement), std::string::npos);
        EXPECT_EQ(e.find("0123456789abcdef"), std::string::npos);
    }

    auto phone = RewardedAds::forPlatform(Platform(PlatformProfile::Phone), scene);
    EXPECT_NE(dynamic_cast<SimulatedAds*>(phone.get()), nullptr);
    // The observer refers to the local list of errors, so it is removed before that list goes out
    // of scope.
    Log::setObserver({});
    Log::setQuiet(false);
}

}  // namespace
