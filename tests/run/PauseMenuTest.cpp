// The pause menu: what opens it and what keeps it shut, both sides' buffs, its three buttons and
// their keys, and the pointer of fights and menus.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Affine.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "run/buff.h"
#include "tests/run/RunSession.h"

using namespace danmu;

namespace {

class PauseMenu : public test::InRun {
protected:
    // A run in its first room with the battle chain of the tutorial done.
    void fight(eng::PlatformProfile profile = eng::PlatformProfile::Desktop) {
        startRun(0, profile);
        enterFirstRoom();
    }
    eng::Input& input() { return run->scene().input(); }
    void tap(eng::Key k) {
        input().keyDown(k);
        step();
        input().keyUp(k);
        step();
    }
    eng::Node* menu() { return fc->node()->find("buffPackNode(Clone)"); }
    eng::Button* button(const char* name) { return menu()->find(name)->getComponent<eng::Button>(); }
    bool frozen() { return run->tools().freeze().holds(FreezeReason::Pause); }
    eng::Platform& platform() { return run->session->platform(); }
    // Past the menu's five steps.
    void built() { step(6); }
};

TEST_F(PauseMenu, EscapeOpensItOverFiveStepsThenFreezesAndContinueCloses) {
    fight();
    EXPECT_TRUE(platform().pointerCaptured());
    EXPECT_TRUE(fc->hud().shotNode->activeSelf());
    tap(eng::Key::Escape);
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(fc->pauseState);
    EXPECT_FALSE(run->title->backState) << "the title's quit dialog stays shut in a run";
    EXPECT_EQ(run->title->node()->find("dialog(Clone)"), nullptr);
    EXPECT_FALSE(platform().pointerCaptured()) << "the menu frees the pointer at once";
    EXPECT_FALSE(fc->hud().shotNode->activeSelf());
    EXPECT_FALSE(frozen()) << "the game runs while the menu is built";
    built();
    EXPECT_TRUE(frozen());
    EXPECT_EQ(run->scene().clock().timeScale(), 0.0);
    for (const char* b : {"playerView", "enemyView", "giveup", "continue", "save"})
        EXPECT_TRUE(menu()->find(b)->activeSelf()) << b;
    EXPECT_TRUE(menu()->find("playerView/none1")->activeSelf()) << "no kept buff yet";

    // A second Escape changes nothing.
    tap(eng::Key::Escape);
    size_t menus = 0;
    for (size_t i = 0; i < fc->node()->childCount(); ++i) menus += fc->node()->child(i) == menu();
    EXPECT_EQ(menus, 1u);
    EXPECT_TRUE(frozen());

    ASSERT_TRUE(button("continue")->press());
    step();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_FALSE(fc->pauseState);
    EXPECT_EQ(run->scene().clock().timeScale(), 1.0);
    EXPECT_TRUE(platform().pointerCaptured()) << "back to the fight's pointer";
    EXPECT_TRUE(fc->hud().shotNode->activeSelf());
}

TEST_F(PauseMenu, GuardsKeepItShut) {
    // A new player's first room: the battle chain holds the menu back; once it is done, Escape
    // opens the menu later in the same run.
    startRun(0, eng::PlatformProfile::Desktop, {1280, 720}, test::RunSession::kNewPlayer);
    enterFirstRoom();
    ASSERT_EQ(run->title->guideStep, 1);
    ASSERT_EQ(run->tools().guideNow, 11);
    tap(eng::Key::Escape);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_FALSE(fc->pauseState);
    for (int i = 0; i < 10 && run->tools().guideNow != -1; ++i) {
        ASSERT_TRUE(run->tools().guideTalkButton->getComponent<eng::Button>()->press());
        step();
    }
    ASSERT_EQ(run->title->guideStep, 2);
    // Under a tutorial step (it holds the screen): nothing.
    ASSERT_TRUE(run->tools().goGuide(0));
    tap(eng::Key::Escape);
    EXPECT_EQ(menu(), nullptr);
    run->tools().guideNode->setActive(false);
    run->tools().guideNow = -1;
    // Under the loading curtain: nothing.
    run->tools().black->setActive(true);
    tap(eng::Key::Escape);
    EXPECT_EQ(menu(), nullptr);
    run->tools().black->setActive(false);
    // Over another freeze (a revive offer holds the game): nothing.
    run->tools().takeFreeze(FreezeReason::ReviveOffer);
    tap(eng::Key::Escape);
    EXPECT_EQ(menu(), nullptr);
    run->tools().releaseFreeze(FreezeReason::ReviveOffer);
    tap(eng::Key::Escape);
    EXPECT_NE(menu(), nullptr);
}

TEST_F(PauseMenu, BothPacksAsStackCardsInARow) {
    fight();
    fc->setPacks({{1, 2}, {5, 1}, {9, 3}}, {{102, 1}});
    tap(eng::Key::Escape);
    built();
    EXPECT_FALSE(menu()->find("playerView/none1")->activeSelf());
    EXPECT_FALSE(menu()->find("enemyView/none2")->activeSelf());
    eng::Node* row = menu()->find("playerView/viewport/content");
    EXPECT_FLOAT_EQ(row->sizeDelta().x, 456.0f);
    ASSERT_EQ(row->childCount(), 3u);
    const float xs[] = {-152.0f, 0.0f, 152.0f};  // centred in the row
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(row->child(i)->anchoredPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(row->child(i)->scale().x, 0.62f);
        auto* card = row->child(i)->getComponent<run::buff>();
        EXPECT_EQ(card->st, static_cast<int>(ShowType::Stack));
        EXPECT_EQ(card->num, fc->buffPack[i][1]);
    }
    eng::Node* enemyRow = menu()->find("enemyView/viewport/content");
    ASSERT_EQ(enemyRow->childCount(), 1u);
    EXPECT_FLOAT_EQ(enemyRow->child(0)->anchoredPosition().x, 0.0f);
}

TEST_F(PauseMenu, GiveUpEndsTheSaveAndSaveAndQuitKeepsIt) {
    for (bool giveUp : {true, false}) {
        SCOPED_TRACE(giveUp ? "give up" : "save and quit");
        fight();
        fc->saveFightData();
        const int beans = run->title->diamondNum;
        tap(eng::Key::Escape);
        built();
        eng::Ref<eng::Node> battle(fc->node());
        ASSERT_TRUE(button(giveUp ? "giveup" : "save")->press());
        step(eng::Scene::stepsFor(1.5));
        EXPECT_FALSE(battle);
        EXPECT_FALSE(run->title->fightState);
        EXPECT_EQ(run->scene().clock().timeScale(), 1.0);
        EXPECT_EQ(run->session->save().getBool("haveSave"), !giveUp);
        EXPECT_EQ(run->title->diamondNum, beans) << "leaving pays nothing";
        EXPECT_FALSE(platform().pointerCaptured());
    }
}

TEST_F(PauseMenu, TheKeysAloneWorkIt) {
    fight();
    // A focus shown on the screens before (the title's buttons) is the menu's one focus: Enter
    // presses the one button it is on, never a second one another focus points at.
    auto* events = fc->node()->getComponentInParent<eng::EventSystem>();
    ASSERT_NE(events, nullptr);
    tap(eng::Key::Escape);
    built();
    eng::Node* focus = menu()->find("focus");
    ASSERT_TRUE(focus->activeSelf());
    EXPECT_EQ(focus->anchoredPosition(), menu()->find("continue")->anchoredPosition()) << "continue first";
    EXPECT_EQ(events->focus().focused(), menu()->find("continue"));
    EXPECT_TRUE(events->focus().shown());
    struct Move {
        eng::Key key;
        const char* to;
    };
    const Move moves[] = {{eng::Key::Right, "save"},  {eng::Key::Tab, "giveup"}, {eng::Key::D, "continue"},
                          {eng::Key::Left, "giveup"}, {eng::Key::W, "save"},     {eng::Key::Left, "continue"}};
    for (const Move& m : moves) {
        tap(m.key);
        EXPECT_EQ(focus->anchoredPosition(), menu()->find(m.to)->anchoredPosition()) << m.to;
        EXPECT_EQ(events->focus().focused(), menu()->find(m.to)) << m.to;
    }
    tap(eng::Key::Enter);
    EXPECT_EQ(menu(), nullptr) << "Enter pressed continue";
    EXPECT_TRUE(fc->node()->activeInHierarchy()) << "and nothing else: the run goes on";
    EXPECT_EQ(run->scene().clock().timeScale(), 1.0);

    // The pointer's player finds the focus on continue too, and a pad's A presses it.
    tap(eng::Key::Escape);
    built();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(events->focus().focused(), menu()->find("continue"));
    input().padPlug(0);
    input().padButtonDown(0, eng::PadButton::A);
    step();
    input().padButtonUp(0, eng::PadButton::A);
    step();
    EXPECT_EQ(menu(), nullptr) << "A pressed continue";
}

TEST_F(PauseMenu, FocusLossDuringAFightOpensItUnlessTurnedOff) {
    fight();
    run->title->pauseOnFocusLoss = false;
    input().loseFocus();
    step();
    EXPECT_EQ(menu(), nullptr);
    run->title->pauseOnFocusLoss = true;
    input().loseFocus();
    step();
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(fc->pauseState);
}

TEST_F(PauseMenu, ContinueOutsideAFightLeavesThePointerFree) {
    fight();
    fc->setInBattle(false);
    fc->changeCursorState(true);
    // Not in a fight, losing the focus opens nothing.
    input().loseFocus();
    step();
    EXPECT_EQ(menu(), nullptr);
    tap(eng::Key::Escape);
    built();
    ASSERT_TRUE(button("continue")->press());
    EXPECT_FALSE(platform().pointerCaptured());
    EXPECT_FALSE(fc->hud().shotNode->activeSelf());
}

TEST_F(PauseMenu, OnAPhoneTheButtonOpensItWithoutPauseStateAndThePointerIsNeverCaptured) {
    fight(eng::PlatformProfile::Phone);
    EXPECT_FALSE(platform().pointerCaptured());
    ASSERT_TRUE(fc->hud().pauseButtonNode->getComponent<eng::Button>()->press());
    ASSERT_NE(menu(), nullptr);
    EXPECT_FALSE(fc->pauseState);
    built();
    EXPECT_TRUE(frozen());
    tap(eng::Key::Escape);
    EXPECT_FALSE(fc->pauseState) << "an open menu does not open again";
}

}  // namespace

namespace {

// Opened and continued in each phase of a run, the menu leaves the phase going on where it was;
// once the run is ending it stays shut.
TEST_F(PauseMenu, EveryPhaseOfARunPausesAndGoesOn) {
    startRun(0);
    // The station banner, before the first room.
    step(10);
    auto pauseAndContinue = [this](const char* phase) {
        SCOPED_TRACE(phase);
        tap(eng::Key::Escape);
        ASSERT_NE(menu(), nullptr);
        built();
        EXPECT_TRUE(frozen());
        const int frozenAt = fc->room;
        step(eng::Scene::stepsFor(3.0));
        EXPECT_EQ(fc->room, frozenAt) << "nothing moves on while paused";
        ASSERT_TRUE(button("continue")->press());
        EXPECT_EQ(run->scene().clock().timeScale(), 1.0);
        EXPECT_EQ(platform().pointerCaptured(), fc->isInBattle);
    };
    pauseAndContinue("banner");
    step(eng::Scene::stepsFor(3.0));
    ASSERT_EQ(fc->room, 1);
    emptyTheRoom();
    // The wait after a room's last enemy, then the buff choice it leads to.
    fc->endAMission();
    step(30);
    pauseAndContinue("room clear");
    step(eng::Scene::stepsFor(4.0));
    ASSERT_TRUE(fc->choiceView.title);
    pauseAndContinue("buff choice");
    EXPECT_TRUE(fc->choiceView.title);
    // The end screen.
    fc->toEnd(false);
    tap(eng::Key::Escape);
    EXPECT_EQ(menu(), nullptr);
}

}  // namespace

TEST_F(PauseMenu, EveryElementLiesInsideThePanelAndClearOfTheHud) {
    for (auto profile : {eng::PlatformProfile::Desktop, eng::PlatformProfile::Phone}) {
        SCOPED_TRACE(profile == eng::PlatformProfile::Desktop ? "desktop" : "phone");
        fight(profile);
        fc->setPacks({{1, 2}, {5, 1}, {9, 3}}, {{102, 1}});
        tap(eng::Key::Escape);
        built();
        ASSERT_TRUE(frozen());
        auto bounds = [](const eng::Node& n) {
            std::pair<eng::Vec2, eng::Vec2> b;
            n.cornerBounds(eng::Affine{}, b.first, b.second);
            return b;
        };
        const auto [panelMin, panelMax] = bounds(*menu()->find("panel"));
        std::vector<std::pair<std::string, const eng::Node*>> parts;
        for (const char* path : {"heading", "playerView", "playerView/title", "enemyView", "enemyView/title", "giveup",
                                 "continue", "save", "focus"})
            parts.emplace_back(path, menu()->find(path));
        for (const char* view : {"playerView", "enemyView"}) {
            const eng::Node* row = menu()->find(std::string(view) + "/viewport/content");
            for (size_t i = 0; i < row->childCount(); ++i)
                parts.emplace_back(std::string(view) + " card " + std::to_string(i), row->child(i));
        }
        const float margin = 6.0f;  // the panel's border and some room, at 720 pixels high
        for (const auto& [name, part] : parts) {
            ASSERT_NE(part, nullptr) << name;
            const auto [min, max] = bounds(*part);
            EXPECT_GE(min.x - panelMin.x, margin) << name;
            EXPECT_GE(panelMax.x - max.x, margin) << name;
            EXPECT_GE(min.y - panelMin.y, margin) << name;
            EXPECT_GE(panelMax.y - max.y, margin) << name;
        }
        // The HUD's top line (self-esteem, likes, the room's title, the pause hint) shows above the
        // panel, and a kept buff's card stays inside its row.
        for (const char* hud : {"bloodBarNode", "likeNode", "smallTitleText", "escTextNode"}) {
            const eng::Node* h = fc->node()->find(hud);
            ASSERT_NE(h, nullptr) << hud;
            EXPECT_GT(bounds(*h).first.y, panelMax.y) << hud;
        }
        for (const char* view : {"playerView", "enemyView"}) {
            const auto [rowMin, rowMax] = bounds(*menu()->find(std::string(view) + "/viewport"));
            const eng::Node* row = menu()->find(std::string(view) + "/viewport/content");
            ASSERT_GT(row->childCount(), 0u) << view;
            for (size_t i = 0; i < row->childCount(); ++i) {
                const auto [min, max] = bounds(*row->child(i));
                EXPECT_GE(min.y, rowMin.y) << view << " card " << i;
                EXPECT_LE(max.y, rowMax.y) << view << " card " << i;
            }
        }
    }
}
