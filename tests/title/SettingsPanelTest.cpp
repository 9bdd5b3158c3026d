// The settings panel's key and display rows, pressed as the player presses them: each change is
// laid onto the game at once and is still there after a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "app/GameSession.h"
#include "data/GuideEffect.h"
#include "data/KeyBindings.h"
#include "engine/core/Affine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "title/SettingsApply.h"
#include "title/startControl.h"

using danmu::GameSession;
using danmu::GuideEffect;
using danmu::GuideProgress;
using danmu::KeyBindings;
using danmu::SettingsApply;
using danmu::startControl;
namespace fs = std::filesystem;
using A = KeyBindings::Action;
using K = eng::Key;

namespace {

// Each test gets its own data folder, and each open builds a new session on that folder, so a
// second open in one test stands for a restart. The title pointer is replaced by every open, so
// nodes and components fetched before a restart have to be fetched again after it.
class SettingsPanel : public ::testing::Test {
protected:
    fs::path data;
    std::unique_ptr<GameSession> session;
    startControl* t = nullptr;

    void SetUp() override {
        // The process id and the test's name keep test processes that run side by side out of each
        // other's folder.
        data = fs::temp_directory_path() / ("danmu-settingspanel-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process with the same id would turn the test's first start
        // into a restart with old settings.
        fs::remove_all(data);
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        // The session ends before its folder is removed, so its save store can't write there
        // afterwards.
        session.reset();
        eng::Log::setQuiet(false);
        fs::remove_all(data);
    }
    // Start the title on the data folder (kept between starts) and open the settings.
    void open(eng::PlatformProfile profile = eng::PlatformProfile::Desktop,
              std::optional<eng::Vec2> commandLineSize = std::nullopt) {
        // Assigning the new session alone would build it while the old one still lived on the same
        // data folder, so the old one is ended first.
        session.reset();
        GameSession::Config c;
        c.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        c.profile = profile;
        c.windowSize = commandLineSize;
        session = std::make_unique<GameSession>(c);
        t = session->buildTitle();
        // Start-up runs in this first step; before it, started() could not yet hold.
        session->scene().step();
        ASSERT_TRUE(t->started()) << t->startError();
        press("menu/settingButton");
    }
    eng::Node* at(const std::string& path) {
        eng::Node* n = t->node()->find(path);
        // ASSERT returns without a value, so it doesn't compile in a function that returns a node;
        // EXPECT does.
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    void press(const std::string& path) { ASSERT_TRUE(at(path)->getComponent<eng::Button>()->press()) << path; }
    std::string text(const std::string& path) { return at(path)->getComponent<eng::Text>()->text(); }
    // The key is down for one step and up for the next, so a later call with the same key is a
    // fresh press.
    void key(K k) {
        eng::Scene& s = session->scene();
        s.input().keyDown(k);
        s.step();
        s.input().keyUp(k);
        s.step();
    }
    const eng::Platform& platform() { return *session->scene().service<eng::Platform>(); }
};

}  // namespace

// The cases run in order on one open panel, and each starts from the bindings the earlier ones
// left.
TEST_F(SettingsPanel, RowsListenForANewKeyAndRefuseKeysInUseOrReserved) {
    open();
    EXPECT_EQ(text("settingNode/keys/up/action"), "向上");
    EXPECT_EQ(text("settingNode/keys/up/label"), "W");
    struct Case {
        const char* row;
        K key;
        std::string message;  // after the key
        A action;
        K bound;            // the action's key afterwards
        const char* label;  // and the row's
    };
    // Down asks for I, which Up took in the first case, so it is refused and keeps S. Left asks
    // for the up arrow, which the menus reserve, and keeps A. Right can have W because Up moved
    // off it; put before the first case, it would be refused.
    const Case cases[] = {
        {"up", K::I, "向上：I", A::Up, K::I, "I"},
        {"down", K::I, "该按键已用于：向上", A::Down, K::S, "S"},
        {"left", K::Up, "UP 是菜单保留键，不能设定", A::Left, K::A, "A"},
        {"pause", K::Tab, "暂停：TAB", A::Pause, K::Tab, "TAB"},
        {"right", K::W, "向右：W", A::Right, K::W, "W"},  // the key Up gave up is free
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        press(std::string("settingNode/keys/") + c.row);
        EXPECT_TRUE(t->listeningForKey());
        EXPECT_EQ(text("settingNode/keys/message"), "请按下新按键…");
        EXPECT_EQ(text(std::string("settingNode/keys/") + c.row + "/label"), "…");
        key(c.key);
        // One key ends the listening whether it was taken or refused, so after a refusal the row
        // has to be pressed again.
        EXPECT_FALSE(t->listeningForKey());
        EXPECT_EQ(text("settingNode/keys/message"), c.message);
        EXPECT_EQ(t->keyBindings.key(c.action), c.bound);
        EXPECT_EQ(text(std::string("settingNode/keys/") + c.row + "/label"), c.label);
    }
    // The change has to reach the running game too: the input's own pause key, and the bindings
    // that the scene hands out as a service.
    EXPECT_EQ(session->scene().input().pauseKey(), K::Tab);
    EXPECT_EQ(session->scene().service<KeyBindings>()->key(A::Up), K::I);

    // Kept over a restart; the reset puts every key back at once, stored and applied.
    open();
    EXPECT_EQ(t->keyBindings.key(A::Right), K::W);
    EXPECT_EQ(text("settingNode/keys/pause/label"), "TAB");
    press("settingNode/keys/reset");
    // Compared with a default-built KeyBindings, so the check follows the defaults if they change.
    EXPECT_EQ(t->keyBindings.keys, KeyBindings{}.keys);
    EXPECT_EQ(text("settingNode/keys/up/label"), "W");
    EXPECT_EQ(session->scene().input().pauseKey(), K::P);
    // A second restart shows that the reset itself was stored and didn't only change the open
    // title.
    open();
    EXPECT_EQ(t->keyBindings.keys, KeyBindings{}.keys);
}

TEST_F(SettingsPanel, EscapeWhileListeningLeavesTheKeyAndOpensNoQuitDialog) {
    open();
    t->setTutorialStep(99);  // past the tutorial, where Escape on the title asks to quit
    press("settingNode/keys/up");
    key(K::Escape);
    EXPECT_FALSE(t->listeningForKey());
    EXPECT_EQ(t->keyBindings.key(A::Up), K::W);
    EXPECT_FALSE(t->backState);
}

TEST_F(SettingsPanel, DisplayRowsCycleTheSizeAndSwitchModeAndVsyncOnTheDesktopOnly) {
    open();
    ASSERT_TRUE(at("settingNode/display")->activeInHierarchy());
    const auto& sizes = SettingsApply::windowSizes();
    EXPECT_EQ(text("settingNode/display/windowSize/label"), "1280×720");
    for (size_t i = 1; i <= sizes.size(); ++i) {
        press("settingNode/display/windowSize");
        EXPECT_EQ(t->windowSize, static_cast<int>(i % sizes.size()));
        EXPECT_EQ(platform().windowedSize(), sizes[i % sizes.size()]);
    }
    press("settingNode/display/windowSize");
    EXPECT_EQ(text("settingNode/display/windowSize/label"), "960×540");

    auto toggle = [&](const std::string& path) { return at(path)->getComponent<eng::Toggle>(); };
    EXPECT_TRUE(toggle("settingNode/display/vsync")->isOn());
    toggle("settingNode/display/vsync")->setIsOn(false);
    EXPECT_FALSE(platform().vsync());
    // The three window modes: windowed, full screen, full screen without a mode change.
    struct Mode {
        bool full, borderless;
    };
    for (Mode m : {Mode{true, false}, Mode{true, true}, Mode{false, true}}) {
        t->fullToggle->setIsOn(m.full);
        toggle("settingNode/display/borderless")->setIsOn(m.borderless);
        EXPECT_EQ(platform().fullScreen(), m.full);
        EXPECT_EQ(platform().borderless(), m.borderless);
    }

    open();
    EXPECT_EQ(t->windowSize, 1);
    EXPECT_FALSE(t->vsyncOn);
    EXPECT_TRUE(t->borderless);
    EXPECT_TRUE(toggle("settingNode/display/borderless")->isOn());
    EXPECT_FALSE(toggle("settingNode/display/vsync")->isOn());
    EXPECT_EQ(text("settingNode/display/windowSize/label"), "960×540");

    session->save().flush();
    fs::remove_all(data);
    open(eng::PlatformProfile::Phone);
    EXPECT_FALSE(at("settingNode/display")->activeInHierarchy());
    EXPECT_TRUE(at("settingNode/keys/up")->activeInHierarchy());
}

TEST_F(SettingsPanel, TheCommandLinesSizeWinsForItsStartUntilThePlayerPicksOne) {
    open();
    press("settingNode/display/windowSize");  // 960×540 stored
    session->save().flush();
    open(eng::PlatformProfile::Desktop, eng::Vec2{1000, 600});
    EXPECT_EQ(platform().windowedSize(), (eng::Vec2{1000, 600}));
    EXPECT_EQ(text("settingNode/display/windowSize/label"), "1000×600");
    // Another setting's change lays the settings on again and keeps the command line's size.
    at("settingNode/display/vsync")->getComponent<eng::Toggle>()->setIsOn(false);
    EXPECT_EQ(platform().windowedSize(), (eng::Vec2{1000, 600}));
    session->save().flush();
    open();
    EXPECT_EQ(t->windowSize, 1);  // never stored
    EXPECT_EQ(platform().windowedSize(), SettingsApply::windowSizes()[1]);

    open(eng::PlatformProfile::Desktop, eng::Vec2{1000, 600});
    press("settingNode/display/windowSize");
    EXPECT_EQ(platform().windowedSize(), SettingsApply::windowSizes()[2]);
    EXPECT_EQ(text("settingNode/display/windowSize/label"), "1600×900");
}

TEST_F(SettingsPanel, EveryRowKeepsAMarginInsideThePanel) {
    open();
    eng::Vec2 panelMin, panelMax;
    // The panel and the rows are measured with the same default transform, so their corners lie in
    // one space and can be subtracted.
    at("settingNode/panel")->cornerBounds(eng::Affine{}, panelMin, panelMax);
    const float margin = 40.0f;  // the panel's border and some room, at 720 pixels high
    for (const char* path : {"bgm", "sfx", "focusPause", "full", "display/borderless", "display/vsync",
                             "display/windowSize", "keys/up", "keys/pause", "keys/reset"}) {
        eng::Vec2 min, max;
        at(std::string("settingNode/") + path)->cornerBounds(eng::Affine{}, min, max);
        // All four sides are checked alone, so a row that is too wide or too high fails on the
        // side it crosses. With a panel edge at -300, a row could begin at -260 but not at -270.
        EXPECT_GE(min.y - panelMin.y, margin) << path;
        EXPECT_GE(panelMax.y - max.y, margin) << path;
        EXPECT_GE(min.x - panelMin.x, margin) << path;
        EXPECT_GE(panelMax.x - max.x, margin) << path;
    }
}

TEST_F(SettingsPanel, EveryRowIsReachedAndPressedWithTheKeyboard) {
    open();
    t->setTutorialStep(GuideProgress::kFinished);
    t->save("guideStep");
    open();  // no tutorial over the panel now
    auto* events = t->node()->getComponent<eng::EventSystem>();
    ASSERT_NE(events, nullptr);
    const std::vector<eng::Selectable*> reachable = events->focus().reachable(*events);
    for (const char* path : {"keys/up", "keys/down", "keys/left", "keys/right", "keys/pause", "keys/reset", "full",
                             "focusPause", "display/borderless", "display/vsync", "display/windowSize", "close"}) {
        auto* control = at(std::string("settingNode/") + path)->getComponent<eng::Selectable>();
        EXPECT_NE(std::find(reachable.begin(), reachable.end(), control), reachable.end()) << path;
    }
    // Enter on a focused row starts the listening; that Enter is not taken as the new key.
    events->focus().setFocus(at("settingNode/keys/left"), true);
    key(K::Enter);
    EXPECT_TRUE(t->listeningForKey());
    EXPECT_EQ(text("settingNode/keys/message"), "请按下新按键…");
    key(K::J);
    EXPECT_EQ(t->keyBindings.key(A::Left), K::J);
    EXPECT_EQ(text("settingNode/keys/left/label"), "J");
}

// A focused slider takes left and right for its value and is left up or down; every control of
// the panel is still reached with the arrows alone, from wherever the focus starts.
TEST_F(SettingsPanel, EveryControlIsReachedWithTheArrowsAndSlidersTakeLeftAndRight) {
    open();
    t->setTutorialStep(GuideProgress::kFinished);
    t->save("guideStep");
    open();
    auto* events = t->node()->getComponent<eng::EventSystem>();
    ASSERT_NE(events, nullptr);
    eng::FocusNavigator& focus = events->focus();
    using D = eng::FocusNavigator::Direction;

    eng::Node* music = at("settingNode/bgm");
    auto* slider = music->getComponent<eng::Slider>();
    ASSERT_NE(slider, nullptr);
    focus.setFocus(music, true);
    const float full = slider->value();
    focus.move(*events, D::Left);
    EXPECT_EQ(focus.focused(), music);
    EXPECT_LT(slider->value(), full);
    focus.move(*events, D::Right);
    EXPECT_FLOAT_EQ(slider->value(), full);
    focus.move(*events, D::Down);
    EXPECT_NE(focus.focused(), music);

    // Walk every arrow from every control the walk reaches.
    const std::vector<eng::Selectable*> reachable = focus.reachable(*events);
    std::vector<eng::Node*> seen{music}, todo{music};
    while (!todo.empty()) {
        eng::Node* from = todo.back();
        todo.pop_back();
        for (D d : {D::Up, D::Down, D::Left, D::Right}) {
            focus.setFocus(from, true);
            focus.move(*events, d);
            eng::Node* to = focus.focused();
            if (to && std::find(seen.begin(), seen.end(), to) == seen.end()) {
                seen.push_back(to);
                todo.push_back(to);
            }
        }
    }
    for (eng::Selectable* control : reachable)
        EXPECT_NE(std::find(seen.begin(), seen.end(), control->node()), seen.end()) << control->node()->path();
    EXPECT_GE(seen.size(), 14u);
}
