#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "run/fightControl.h"
#include "title/Keycaps.h"
#include "title/startControl.h"
#include "ui/Tools.h"

using namespace danmu;
namespace fs = std::filesystem;

namespace {

// Compared whole with the tip's text, so it has to match the game's wording to the character.
const char* const kReproach = "改系统时间可是不对的哟~我会一直存在到那一天真的来临~";

// A fresh data folder per test and a started title scene on the shipped assets.
class TitleMenu : public ::testing::Test {
protected:
    fs::path data;
    std::unique_ptr<GameSession> session;
    startControl* t = nullptr;

    void SetUp() override {
        data = fs::temp_directory_path() / ("danmu-titlemenu-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
        eng::Log::setQuiet(true);
    }
    void TearDown() override {
        // The session ends before its folder is removed, so nothing of it can still write there.
        session.reset();
        eng::Log::setQuiet(false);
        fs::remove_all(data);
    }

    void start(eng::PlatformProfile profile = eng::PlatformProfile::Desktop,
               std::optional<eng::DateTime> now = std::nullopt) {
        // Ends the old session before the new one opens the same data folder. Nodes and dialogs
        // from before a start are gone after it.
        session.reset();
        GameSession::Config c;
        c.assets = fs::path(DANMU_SOURCE_DIR) / "assets";
        c.dataFolder = data;
        c.profile = profile;
        c.clock = now;
        session = std::make_unique<GameSession>(c);
        t = session->buildTitle();
        session->scene().step();
        ASSERT_TRUE(t->started()) << t->startError();
    }

    // Start on an empty data folder (a first start).
    void freshStart(eng::PlatformProfile profile) {
        // The folder may only be emptied once no session is using it.
        session.reset();
        fs::remove_all(data);
        fs::create_directories(data);
        start(profile);
    }
    eng::Scene& scene() { return session->scene(); }
    eng::Node* title() { return t->node(); }
    // Returns void because the ASSERT macros leave the function without a value. The path is
    // relative to the title's node.
    void press(const std::string& path) {
        eng::Node* n = title()->find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->getComponent<eng::Button>()->press()) << path;
    }
    // One step with the key down and one with it up, so two calls in a row count as two presses.
    void escape() {
        scene().input().keyDown(eng::Key::Escape);
        scene().step();
        scene().input().keyUp(eng::Key::Escape);
        scene().step();
    }
    void seconds(double s) { scene().advance(eng::Scene::stepsFor(s)); }
    // Looks at the title's direct children only. A closed dialog or tip can still be among them
    // while it waits to be destroyed, so those being destroyed are left out.
    std::vector<eng::Node*> live(const std::string& name) {
        std::vector<eng::Node*> out;
        for (size_t i = 0; i < title()->childCount(); ++i) {
            eng::Node* c = title()->child(i);
            if (c->name() == name && !c->isDestroying()) out.push_back(c);
        }
        return out;
    }
    std::string dialogText(eng::Node* dialog) { return dialog->find("des")->getComponent<eng::Text>()->text(); }
    // One-shot sounds playing the click on the title node.
    int clicks() {
        // Counts the sources on the node now, not the clicks ever played, so a test compares the
        // counts just before and after a press.
        int n = 0;
        for (const auto& c : title()->components())
            if (auto* a = dynamic_cast<eng::AudioSource*>(c.get()); a && a->clip() == t->tools->audioLoad.at("click"))
                ++n;
        return n;
    }
};

// The first two fields are fixed because the sums under test depend on quality and effect alone. A
// quality of -1 means the keycap is not owned.
key keycap(int quality, std::vector<int> effect) { return key{0, "A", quality, std::move(effect)}; }

}  // namespace

TEST(KeycapBonuses, SumOwnedKeycapsByKind) {
    struct Case {
        const char* what;
        std::vector<key> keys;
        std::vector<int> sum;
    };
    const Case cases[] = {
        {"none owned", {keycap(-1, {0, 5, 10, 15}), keycap(-1, {2, 1, 2, 3})}, {0, 0, 0}},
        {"two attack keycaps at qualities 0 and 2", {keycap(0, {0, 5, 10, 15}), keycap(2, {0, 2, 4, 6})}, {11, 0, 0}},
        {"one of each kind",
         {keycap(1, {0, 1, 2, 3}), keycap(0, {1, 10, 20, 30}), keycap(2, {2, 7, 8, 9})},
         {2, 10, 9}},
        {"keycaps the game cannot use give nothing",
         {keycap(7, {0, 1, 2, 3}), keycap(0, {5, 1, 2, 3}), keycap(0, {0, 1}), keycap(1, {1, 1, 2, 3})},
         {0, 2, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Keycaps::keyBonuses(c.keys), c.sum) << c.what;
}

TEST_F(TitleMenu, EscOpensTheQuitDialogOnlyWhenAllowed) {
    struct Case {
        const char* what;
        int guideStep;
        bool fighting;
        bool opens;
    };
    const Case cases[] = {
        {"tutorial not done", 3, false, false},
        {"during a run", 4, true, false},
        {"tutorial done, on the title", 4, false, true},
    };
    for (const Case& c : cases) {
        start();
        t->setTutorialStep(c.guideStep);
        t->fightState = c.fighting;
        escape();
        EXPECT_EQ(live("dialog(Clone)").size(), c.opens ? 1u : 0u) << c.what;
        EXPECT_EQ(t->backState, c.opens) << c.what;
    }
}

TEST_F(TitleMenu, QuitDialogAnswers) {
    start();
    t->setTutorialStep(4);
    escape();
    escape();  // already open: no second dialog
    auto dialogs = live("dialog(Clone)");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogText(dialogs[0]), "是否退出游戏？");
    // "否" closes it; Esc opens a new one.
    dialogs[0]->find("buttonR")->getComponent<eng::Button>()->press();
    scene().step();
    EXPECT_FALSE(t->backState);
    EXPECT_TRUE(live("dialog(Clone)").empty());
    escape();
    dialogs = live("dialog(Clone)");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_FALSE(t->quitRequested);
    // "是" asks the program to end.
    dialogs[0]->find("buttonL")->getComponent<eng::Button>()->press();
    EXPECT_TRUE(t->quitRequested);
    EXPECT_FALSE(t->backState);
}

TEST_F(TitleMenu, TvLineAndBubbleFollowTheirTimeline) {
    // A start on a day before the stored one sets the clock-moved-back flag.
    start(eng::PlatformProfile::Desktop, eng::DateTime{2026, 12, 23, 9, 0, 0});
    // The same data folder is kept, so the 23rd is the stored date and the 20th lies before it.
    start(eng::PlatformProfile::Desktop, eng::DateTime{2026, 12, 20, 9, 0, 0});
    ASSERT_TRUE(t->clockMovedBack);
    // The first line 4 s after start-up.
    while (t->tvText->text().empty() && scene().clock().time() < 5.0) scene().step();
    // The points below are counted from the moment the line was seen, not from an assumed 4.0, so
    // a step more or less at the start doesn't shift them.
    const double t0 = scene().clock().time();
    EXPECT_NEAR(t0, 4.0, 0.05);
    const std::string line = t->tvText->text();
    // Finds the record whose line is showing, whichever was picked, to check that the bubble took
    // its text from that same record.
    const tvPlayer* record = nullptr;
    for (const auto& [k, v] : t->tools->tvPlayerConfig)
        if (v.text == line) record = &v;
    ASSERT_NE(record, nullptr) << line;
    EXPECT_EQ(t->bubbleText->text(), record->coText);
    // Kept for the loop below: the bubble moves up and down but must stay at this x for the whole
    // line.
    const float x = t->bubbleNode->anchoredPosition().x;
    EXPECT_GE(x, -300.0f);
    EXPECT_LE(x, 299.0f);
    // The reproach comes with the line.
    auto tips = live("tips(Clone)");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->find("text")->getComponent<eng::Text>()->text(), kReproach);

    struct Point {
        double at;  // seconds after the line started
        float alpha;
        float bubbleY;
    };
    // Text and bubble don't move together at first: the text is fully there at 1.9 while the
    // bubble still waits at -540. They leave together: from 5.75 to 5.95 alpha drops by 0.4 and
    // the bubble by 108, a pace that brings them to 0 and -540 at 6.0.
    const Point points[] = {
        {0.5, 0.0f, -540.0f}, {1.25, 0.5f, -540.0f}, {1.9, 1.0f, -540.0f},  {2.25, 1.0f, -405.0f},
        {4.0, 1.0f, -270.0f}, {5.25, 1.0f, -270.0f}, {5.75, 0.5f, -405.0f}, {5.95, 0.1f, -513.0f},
    };
    for (const Point& p : points) {
        // The advance takes a number of steps from now, so the frames already run are subtracted
        // from the target frame. The points must therefore stay in rising order.
        scene().advance(eng::Scene::stepsFor(t0 + p.at) - static_cast<int>(scene().clock().frame()));
        EXPECT_NEAR(t->tvText->color().a, p.alpha, 0.05f) << p.at;
        EXPECT_NEAR(t->bubbleNode->anchoredPosition().y, p.bubbleY, 10.0f) << p.at;
        EXPECT_EQ(t->bubbleNode->anchoredPosition().x, x) << p.at;
    }
    // The next line 6 s later, with the reproach again.
    seconds(0.2);
    EXPECT_LT(t->sch, 0.5f);
    EXPECT_EQ(live("tips(Clone)").size(), 1u);  // the first tip is gone after 3 s, a new one came
}

TEST_F(TitleMenu, NoReproachWithTheClockRight) {
    start();
    // Past the 4 s at which the first line comes, so a reproach would be showing by now.
    seconds(4.2);
    EXPECT_FALSE(t->tvText->text().empty());
    EXPECT_TRUE(live("tips(Clone)").empty());
}

TEST_F(TitleMenu, ContinueDialogDeclinedGivesUpTheSaveAndShowsTheChooser) {
    start();
    t->stepNum = 3;
    t->endLessHigh = 7;
    // Opened first to show that the start button closes it.
    t->stepDesNode->setActive(true);
    // The flag alone is enough here, with no run behind it, because the offer is declined and
    // nothing gets loaded.
    session->save().set("haveSave", eng::SaveValue(true));
    press("startButton");
    EXPECT_FALSE(t->stepDesNode->activeSelf());
    auto dialogs = live("dialog(Clone)");
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogText(dialogs[0]), "检测到有未完成的存档，是否继续存档？");
    // The chooser has to wait for the answer, or a new run could be started over the saved one.
    EXPECT_FALSE(t->chooseMode->activeSelf());
    dialogs[0]->find("buttonR")->getComponent<eng::Button>()->press();
    scene().step();
    // Declining clears the flag in the save, which is why the second press below goes straight to
    // the chooser.
    EXPECT_FALSE(session->save().getBool("haveSave"));
    EXPECT_TRUE(t->chooseMode->activeSelf());
    EXPECT_EQ(t->stepNumText->text(), "已到达第3阶段");
    EXPECT_EQ(t->endLessHighText->text(), "最高到第7站");
    // Closed and pressed again: no continue offered.
    press("chooseMode/close");
    EXPECT_FALSE(t->chooseMode->activeSelf());
    press("startButton");
    scene().step();
    EXPECT_TRUE(live("dialog(Clone)").empty());
    EXPECT_TRUE(t->chooseMode->activeSelf());
}

TEST_F(TitleMenu, ContinueAcceptedAndModeButtonsStartARunBehindTheCurtain) {
    struct Case {
        const char* what;
        bool saved;
        const char* button;  // pressed on the chooser, or nullptr for the continue dialog's "是"
    };
    const Case cases[] = {{"continue", true, nullptr},
                          {"stage mode", false, "chooseMode/stepButton"},
                          {"endless mode", false, "chooseMode/endlessButton"}};
    for (const Case& c : cases) {
        start();
        if (c.saved) {
            // A run saved as a buff choice saves it, to continue.
            fightControl* saved = t->openFight(RunMode::Endless, 0, {0, 0, 0});
            ASSERT_NE(saved, nullptr);
            saved->saveFightData();
            saved->node()->destroy();
            t->changeFightState(false);
            scene().step();
        }
        session->save().set("haveSave", eng::SaveValue(c.saved));
        press("startButton");
        if (c.button) press(c.button);
        else live("dialog(Clone)").at(0)->find("buttonL")->getComponent<eng::Button>()->press();
        seconds(0.4);
        EXPECT_FALSE(t->fightState) << c.what;  // the curtain is not black yet
        seconds(0.2);
        EXPECT_TRUE(t->fightState) << c.what;
        EXPECT_FALSE(t->chooseMode->activeSelf()) << c.what;
        seconds(0.5);
        EXPECT_NEAR(t->startBgm->volume(), 0.0f, 0.01f) << c.what;  // the title music faded out
    }
}

TEST_F(TitleMenu, LoadFightSumsTheOwnedKeycaps) {
    start();
    t->keyList = {keycap(0, {0, 5, 10, 15}), keycap(2, {0, 2, 4, 6}), keycap(-1, {1, 9, 9, 9})};
    t->loadFight(RunMode::Stage);
    EXPECT_EQ(t->baseNum, (std::vector<int>{11, 0, 0}));
    EXPECT_TRUE(t->fightState);
    // The battle scene under the title controller, handed the title.
    auto games = live("mainGame(Clone)");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]->anchoredPosition(), eng::Vec2(0, 0));
    fightControl* run = games[0]->getComponent<fightControl>();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->sc, t);
    t->changeFightState(false);
    EXPECT_FALSE(t->fightState);
}

TEST_F(TitleMenu, ButtonsClickAndTogglePanels) {
    start();
    struct Case {
        const char* button;
        const char* panel;  // the panel it shows or hides
        bool shown;
        bool clicks;
    };
    // The order matters, as each close button needs the panel that the row before it opened. The
    // close button of stepDesNode is the one that makes no click.
    const Case cases[] = {
        {"menu/stepDesButton", "stepDesNode", true, true}, {"stepDesNode/close", "stepDesNode", false, false},
        {"menu/settingButton", "settingNode", true, true}, {"settingNode/close", "settingNode", false, true},
        {"startButton", "chooseMode", true, true},         {"chooseMode/close", "chooseMode", false, true},
    };
    for (const Case& c : cases) {
        int before = clicks();
        press(c.button);
        EXPECT_EQ(title()->find(c.panel)->activeSelf(), c.shown) << c.button;
        EXPECT_EQ(clicks() - before, c.clicks ? 1 : 0) << c.button;
    }
    press("menu/rankButton");
    auto tips = live("tips(Clone)");
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0]->find("text")->getComponent<eng::Text>()->text(), "暂未开放，敬请期待~");
}

TEST_F(TitleMenu, SlidersSaveAndTheMusicFollowsAtOnce) {
    start();
    // Set on the title before the panel opens, since opening is what copies the volumes into the
    // sliders.
    t->bgmVolume = 0.8f;
    t->sfxVolume = 0.6f;
    press("menu/settingButton");
    press("settingNode/close");
    press("menu/settingButton");  // opened twice: the handlers are replaced, not doubled
    EXPECT_FLOAT_EQ(t->bgmSlider->value(), 0.8f);
    EXPECT_FLOAT_EQ(t->sfxSlider->value(), 0.6f);
    EXPECT_EQ(t->bgmSlider->onValueChanged().count(), 1u);
    EXPECT_EQ(t->sfxSlider->onValueChanged().count(), 1u);

    t->bgmSlider->setValue(0.25f);
    EXPECT_FLOAT_EQ(t->bgmVolume, 0.25f);
    EXPECT_FLOAT_EQ(session->save().getFloat("bgmVolume"), 0.25f);
    EXPECT_FLOAT_EQ(t->startBgm->volume(), 0.25f);

    t->sfxSlider->setValue(0.4f);
    EXPECT_FLOAT_EQ(t->sfxVolume, 0.4f);
    EXPECT_FLOAT_EQ(session->save().getFloat("sfxVolume"), 0.4f);
    EXPECT_FLOAT_EQ(t->startBgm->volume(), 0.25f);  // only later sounds change
    // Closing the panel plays a click, the first sound started since the effects slider moved.
    press("settingNode/close");
    eng::AudioSource* last = nullptr;
    // The newest source is the last among the components, so the loop keeps the last one it finds.
    for (const auto& c : title()->components())
        if (auto* a = dynamic_cast<eng::AudioSource*>(c.get())) last = a;
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->volume(), 0.4f);
}

TEST_F(TitleMenu, FullScreenToggleOnTheDesktopOnly) {
    struct Case {
        eng::PlatformProfile profile;
        bool visible;
    };
    const Case cases[] = {{eng::PlatformProfile::Desktop, true}, {eng::PlatformProfile::Phone, false}};
    for (const Case& c : cases) {
        // An empty folder each time, or the full screen stored by the desktop case would carry
        // over to the phone.
        freshStart(c.profile);
        SCOPED_TRACE(c.visible ? "desktop" : "phone");
        EXPECT_FALSE(t->fullToggle->node()->activeSelf());
        press("menu/settingButton");
        EXPECT_EQ(t->fullToggle->node()->activeSelf(), c.visible);
        EXPECT_FALSE(t->fullToggle->isOn());
        // The toggle is switched on the phone too, though hidden there, to show that neither the
        // window, the title's field nor the save follows it.
        t->fullToggle->setIsOn(true);
        EXPECT_EQ(session->platform().fullScreen(), c.visible);
        EXPECT_EQ(t->isFullScreen, c.visible);
        EXPECT_EQ(session->save().getBool("isFullScreen"), c.visible);
    }
}

TEST_F(TitleMenu, TheFocusPauseSettingIsSavedOnBothProfiles) {
    for (auto profile : {eng::PlatformProfile::Desktop, eng::PlatformProfile::Phone}) {
        // The desktop pass stores false, so the phone needs an empty folder to show the default
        // again. Unlike full screen, this toggle is visible and works on both.
        freshStart(profile);
        press("menu/settingButton");
        auto* toggle = t->settingNode->find("focusPause")->getComponent<eng::Toggle>();
        EXPECT_TRUE(toggle->node()->activeInHierarchy());
        EXPECT_TRUE(toggle->isOn()) << "on by default";
        toggle->setIsOn(false);
        EXPECT_FALSE(t->pauseOnFocusLoss);
        EXPECT_FALSE(session->save().getBool("pauseOnFocusLoss"));
    }
}
