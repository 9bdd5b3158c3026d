// The player's settings: key bindings and their refusals, kept in the profile and laid onto the
// game at start-up; a profile from before them takes the defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/GameSession.h"
#include "data/KeyBindings.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "title/SettingsApply.h"
#include "title/startControl.h"

using namespace danmu;
namespace fs = std::filesystem;
using A = KeyBindings::Action;
using K = eng::Key;

TEST(KeyBindings, BindRefusesKeysInUseAndTheMenusKeys) {
    struct Case {
        A action;
        K key;
        std::optional<A> refusedFor;
    };
    const Case cases[] = {
        {A::Up, K::I, std::nullopt},    {A::Up, K::I, std::nullopt},  // its own key again
        {A::Down, K::I, A::Up},         {A::Pause, K::A, A::Left},   {A::Left, K::Escape, A::Count},
        {A::Right, K::Enter, A::Count}, {A::Down, K::Up, A::Count},  {A::Up, K::W, std::nullopt},  // W is free again
    };
    KeyBindings b;
    for (const Case& c : cases) {
        // The copy shows that a refusal changes no binding at all, not just the one asked for.
        const KeyBindings before = b;
        EXPECT_EQ(b.bind(c.action, c.key), c.refusedFor) << eng::keyName(c.key);
        if (c.refusedFor) EXPECT_EQ(b.keys, before.keys);
        else EXPECT_EQ(b.key(c.action), c.key);
    }
    // The last row put Up back on W, its default, so without this change the reset would have
    // nothing to undo.
    b.bind(A::Up, K::I);
    b.reset();
    EXPECT_EQ(b.keys, KeyBindings{}.keys);
}

TEST(KeyBindings, StoredNamesComeBackOrLeaveTheDefaults) {
    KeyBindings swapped;
    swapped.keys = {K::S, K::W, K::A, K::D, K::F1};
    EXPECT_EQ(KeyBindings::fromStore(swapped.toStore()).keys, swapped.keys);
    // In turn: too few names, an unknown name, one key used twice, and a menu key. One bad entry
    // drops the whole list, so the good names beside it are not kept either.
    const std::vector<std::vector<std::string>> broken = {
        {"w", "s", "a", "d"}, {"w", "s", "a", "d", "nokey"}, {"w", "w", "a", "d", "p"}, {"w", "s", "a", "d", "escape"}};
    for (const auto& names : broken) EXPECT_EQ(KeyBindings::fromStore(names).keys, KeyBindings{}.keys) << names.size();
}

namespace {

class PlayerSettings : public ::testing::Test {
protected:
    fs::path data;
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's profile.
        data = fs::temp_directory_path() / ("danmu-player-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        eng::Log::setQuiet(false);
        fs::remove_all(data);
    }
    // Each call opens the same data folder, so a second start reads what the first one saved.
    std::unique_ptr<GameSession> start() {
        GameSession::Config c;
        c.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        c.profile = eng::PlatformProfile::Desktop;
        auto s = std::make_unique<GameSession>(c);
        s->buildTitle();
        s->scene().step();
        return s;
    }
};

}  // namespace

TEST_F(PlayerSettings, KeptInTheProfileAndAppliedAtStartUp) {
    {
        auto s = start();
        startControl* t = s->title();
        ASSERT_TRUE(t->startError().empty()) << t->startError();
        t->keyBindings.bind(A::Pause, K::Tab);
        t->vsyncOn = false;
        t->borderless = true;
        t->windowSize = 2;
        t->isFullScreen = true;
        t->pauseOnFocusLoss = false;
        t->saveTogether({"keyBindings", "vsync", "borderless", "windowSize", "isFullScreen", "pauseOnFocusLoss"});
    }
    auto s = start();
    startControl* t = s->title();
    EXPECT_EQ(t->keyBindings.key(A::Pause), K::Tab);
    EXPECT_FALSE(t->pauseOnFocusLoss);
    const eng::Platform& p = *s->scene().service<eng::Platform>();
    EXPECT_FALSE(p.vsync());
    EXPECT_TRUE(p.borderless());
    EXPECT_TRUE(p.fullScreen());
    EXPECT_EQ(p.windowedSize(), SettingsApply::windowSizes()[2]);
    EXPECT_EQ(s->scene().input().pauseKey(), K::Tab);
    EXPECT_EQ(s->scene().service<KeyBindings>(), &t->keyBindings);
}

TEST_F(PlayerSettings, AnOlderProfileTakesTheDefaults) {
    {
        GameSession::Config c;
        c.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        GameSession raw(c);
        raw.save().setMany({{"startState", eng::SaveValue(0)},
                            {"diamond", eng::SaveValue(12)},
                            {"windowSize", eng::SaveValue(99)}});  // and one from a later version
    }
    auto s = start();
    startControl* t = s->title();
    EXPECT_EQ(t->diamondNum, 12);
    EXPECT_EQ(t->keyBindings.keys, KeyBindings{}.keys);
    EXPECT_TRUE(t->vsyncOn);
    EXPECT_FALSE(t->borderless);
    EXPECT_TRUE(t->pauseOnFocusLoss);
    EXPECT_EQ(t->windowSize, 0);
    EXPECT_EQ(s->scene().service<eng::Platform>()->windowedSize(), SettingsApply::windowSizes()[0]);
}
