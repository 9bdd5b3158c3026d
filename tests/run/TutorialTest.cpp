// The tutorial: its four chains played through from a new profile on both profiles and at more
// than one window size, every highlight on its element, how steps are confirmed, the progress
// saved at once, and the steps that fail.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using danmu::test::RunSession;

namespace {

struct Played {
    std::vector<int> steps;
};

class Tutorial : public ::testing::Test {
protected:
    std::unique_ptr<RunSession> game;

    void open(eng::PlatformProfile profile, eng::Vec2 screen) {
        game = std::make_unique<RunSession>(profile, 0x5eed, std::filesystem::path{}, RunSession::kNewPlayer);
        game->session->platform().setHeadlessScreenSize(screen);
        game->scene().setScreenSize(screen);
        game->scene().step();
    }
    Tools& tools() { return game->tools(); }
    void seconds(double s) { game->scene().advance(eng::Scene::stepsFor(s)); }
    fightControl* battle() {
        eng::Node* n = game->title->node()->find("mainGame(Clone)");
        return n ? n->getComponent<fightControl>() : nullptr;
    }

    // The step on show sits where it should: on its element (centre plus pos, size as drawn plus
    // size), the talk box whole on the screen.
    void expectLaidOut(int id) {
        const guide& g = tools().guideConfig.at(id);
        const eng::Node& light = *tools().guideLight;
        const float scale = game->scene().canvasScale();
        if (!g.attachUI.empty()) {
            eng::Node* element = game->title->node()->find(g.attachUI);
            ASSERT_NE(element, nullptr) << "step " << id << " finds " << g.attachUI;
            const eng::Vec2 want = element->worldCenter() + eng::Vec2{float(g.pos[0]), float(g.pos[1])} * scale;
            EXPECT_NEAR(light.worldCenter().x, want.x, 0.5f) << "step " << id;
            EXPECT_NEAR(light.worldCenter().y, want.y, 0.5f) << "step " << id;
            const eng::Vec2 drawn = element->size().scaled(element->worldScale());
            const eng::Vec2 lit = light.size().scaled(light.worldScale());
            EXPECT_NEAR(lit.x, drawn.x + float(g.size[0]) * scale, 0.5f) << "step " << id;
            EXPECT_NEAR(lit.y, drawn.y + float(g.size[1]) * scale, 0.5f) << "step " << id;
        }
        eng::Vec2 corners[4];
        tools().guideTalkNode->worldCorners(corners);
        const eng::Vec2 screen = game->scene().screenSize();
        for (const eng::Vec2& c : corners) {
            EXPECT_GE(c.x, -0.5f) << "step " << id;
            EXPECT_GE(c.y, -0.5f) << "step " << id;
            EXPECT_LE(c.x, screen.x + 0.5f) << "step " << id;
            EXPECT_LE(c.y, screen.y + 0.5f) << "step " << id;
        }
    }

    // A key down for a step, then up for a step.
    void tap(eng::Key k) {
        game->scene().input().keyDown(k);
        game->scene().step();
        game->scene().input().keyUp(k);
        game->scene().step();
    }

    // Confirm steps as a player would until the chain ends, recording each one shown. A step
    // with a talk button takes no press on its highlight. byKeys: with Enter alone.
    void playChain(Played& played, bool byKeys) {
        for (int guard = 0; guard < 20 && tools().guideNow != -1; ++guard) {
            const int id = tools().guideNow;
            played.steps.push_back(id);
            expectLaidOut(id);
            ASSERT_TRUE(tools().guideNode->activeInHierarchy());
            eng::Button* talk = tools().guideTalkButton->getComponent<eng::Button>();
            if (byKeys) {
                // Enter presses what holds the focus: the talk button, else the highlight.
                eng::FocusNavigator& focus = tools().node()->getComponentInParent<eng::EventSystem>()->focus();
                eng::Node* wayOn =
                    tools().guideTalkButton->activeSelf() ? tools().guideTalkButton.get() : tools().guideButton->node();
                if (!focus.shown()) tap(eng::Key::Enter);  // the first key only shows the focus
                ASSERT_EQ(focus.focused(), wayOn) << "step " << id;
                tap(eng::Key::Enter);
                continue;
            }
            if (tools().guideTalkButton->activeSelf()) {
                EXPECT_EQ(tools().guideButton->onClick().count(), 0u) << "step " << id;
                ASSERT_TRUE(talk->press());
            } else {
                ASSERT_TRUE(tools().guideButton->press());
            }
            game->scene().step();
        }
        EXPECT_EQ(tools().guideNow, -1);
        EXPECT_FALSE(tools().guideNode->activeSelf());
    }
};

TEST_F(Tutorial, EveryChainPlaysThroughFromANewProfile) {
    struct Case {
        eng::PlatformProfile profile;
        eng::Vec2 screen;
        std::vector<int> controls;
        bool byKeys = false;
    };
    const Case cases[] = {
        {eng::PlatformProfile::Desktop, {1280, 720}, {16}},       {eng::PlatformProfile::Phone, {1280, 720}, {14, 15}},
        {eng::PlatformProfile::Desktop, {1920, 1080}, {16}},      {eng::PlatformProfile::Phone, {1024, 576}, {14, 15}},
        {eng::PlatformProfile::Desktop, {1280, 720}, {16}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.profile == eng::PlatformProfile::Desktop ? "desktop " : "phone ")
                                          << c.screen.x << "x" << c.screen.y << (c.byKeys ? " by keys" : ""));
        open(c.profile, c.screen);
        const eng::SaveStore& store = game->session->save();
        Played played;

        // The title chain presses start and stage mode for the player; the run begins.
        ASSERT_EQ(tools().guideNow, 0);
        playChain(played, c.byKeys);
        seconds(1.5);
        fightControl* fc = battle();
        ASSERT_NE(fc, nullptr);
        EXPECT_EQ(store.getInt("guideStep"), 1);

        // The first room: the game stands still with the pointer free until "开打！".
        seconds(4.0);
        ASSERT_EQ(tools().guideNow, 11);
        EXPECT_EQ(game->scene().clock().timeScale(), 0.0);
        EXPECT_FALSE(game->session->platform().pointerCaptured());
        playChain(played, c.byKeys);
        EXPECT_EQ(game->scene().clock().timeScale(), 1.0);
        EXPECT_EQ(store.getInt("guideStep"), 2);
        EXPECT_EQ(game->session->platform().pointerCaptured(), c.profile == eng::PlatformProfile::Desktop);

        // The first buff choice.
        for (auto& foe : fc->enemyGroupNow)
            if (foe) foe->node()->destroy();
        fc->enemyGroupNow.clear();
        fc->endAMission();
        seconds(4.0);
        ASSERT_EQ(tools().guideNow, 21);
        playChain(played, c.byKeys);
        EXPECT_EQ(store.getInt("guideStep"), 3);

        // Back on the title (save and quit): the keycap chain opens the panel and ends the tutorial.
        fc->pauseButton();
        seconds(0.2);
        ASSERT_TRUE(fc->pauseMenu->find("save")->getComponent<eng::Button>()->press());
        seconds(1.5);
        EXPECT_EQ(battle(), nullptr);
        ASSERT_EQ(tools().guideNow, 28);
        playChain(played, c.byKeys);
        EXPECT_TRUE(game->title->upNode->activeSelf());
        EXPECT_EQ(store.getInt("guideStep"), 4);

        std::vector<int> want = {0, 1, 2, 11, 12, 13};
        want.insert(want.end(), c.controls.begin(), c.controls.end());
        for (int id : {17, 18, 21, 22, 23, 24, 28, 29, 30}) want.push_back(id);
        EXPECT_EQ(played.steps, want);
    }
}

TEST_F(Tutorial, ProgressOnlyMovesForwardAndTheTitleResumesTheChainItReached) {
    open(eng::PlatformProfile::Desktop, {1280, 720});
    game->title->advanceTutorial(3);
    game->title->advanceTutorial(1);
    EXPECT_EQ(game->session->save().getInt("guideStep"), 3);
    game->keepFolder();
    const auto folder = game->data;
    game.reset();
    // Closed after the buff chain: the next start opens the keycap chain.
    RunSession again(eng::PlatformProfile::Desktop, 0x5eed, folder, RunSession::kNewPlayer);
    EXPECT_EQ(again.tools().guideNow, 28);
    again.session->save().flush();
    std::filesystem::remove_all(folder);
}

TEST_F(Tutorial, AMissingStepOrElementFailsThatCallAndFreesTheScreen) {
    open(eng::PlatformProfile::Desktop, {1280, 720});
    ASSERT_EQ(tools().guideNow, 0);
    // A failed step leaves nothing over the screen.
    EXPECT_FALSE(tools().goGuide(99));
    EXPECT_FALSE(tools().guideNode->activeSelf());
    EXPECT_EQ(tools().guideNow, -1);
    // Step 11 points into the battle scene, which is not there on the title.
    EXPECT_FALSE(tools().goGuide(11));
    EXPECT_FALSE(tools().guideNode->activeSelf());
    EXPECT_TRUE(tools().goGuide(1));
    EXPECT_EQ(tools().guideNow, 1);
    EXPECT_FALSE(tools().guideTalkButton->activeSelf());
}

}  // namespace
