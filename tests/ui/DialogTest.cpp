/*
 * Checks the question box that Tools::setADialog builds from a text, one to three answers and one
 * callback per answer. Pressing an answer runs its callback during the press and marks the dialog
 * for destruction, which the next scene step completes. The tests therefore step before they
 * expect it gone, and watch it through an eng::Ref, which then turns false. Most presses call the
 * Button directly; one test goes through the mouse and the event system.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiSceneFixture.h"

using danmu::test::UiScene;

namespace {

// Left to right; the arrays in Case use the same index.
const char* const kButtons[] = {"buttonL", "buttonM", "buttonR"};

std::string labelOf(eng::Node& button) { return button.find("label")->getComponent<eng::Text>()->text(); }

// Click a screen point with the mouse through the scene's input and event system.
void click(eng::Scene& scene, eng::Vec2 at) {
    scene.input().pointerMove(at);
    // Press and release get a step each, so that the event system sees both states. The second
    // step also completes the removal of a dialog closed by the click, which the caller checks
    // right afterwards.
    scene.input().buttonDown(eng::MouseButton::Left);
    scene.step();
    scene.input().buttonUp(eng::MouseButton::Left);
    scene.step();
}

}  // namespace

TEST(Dialog, LaysOutItsButtonsByTheNumberOfAnswers) {
    UiScene ui;
    const eng::Node* templ = ui.tools->loadTemplate("dialog");
    ASSERT_NE(templ, nullptr);
    auto templatePosition = [&](const char* name) { return templ->find(name)->anchoredPosition(); };

    // For an inactive button the position and label are placeholders that the loop skips.
    struct Case {
        std::vector<std::string> answers;
        bool active[3];
        eng::Vec2 position[3];
        std::string label[3];
    };
    // One answer uses the middle button, two use the outer ones at x = -110 and 110, three keep
    // the template's positions.
    const Case cases[] = {
        {{"好的"}, {false, true, false}, {{}, templatePosition("buttonM"), {}}, {"", "好的", ""}},
        {{"是", "否"}, {true, false, true}, {{-110, -100}, {}, {110, -100}}, {"是", "", "否"}},
        {{"观看广告", "放弃", "再想想"},
         {true, true, true},
         {templatePosition("buttonL"), templatePosition("buttonM"), templatePosition("buttonR")},
         {"观看广告", "放弃", "再想想"}},
    };
    for (const Case& c : cases) {
        std::vector<danmu::Tools::dialogCallback> callbacks(c.answers.size(), [] {});
        eng::Node* dialog = ui.tools->setADialog(ui.canvas, "要继续上次的直播吗？", c.answers, callbacks);
        SCOPED_TRACE(c.answers.size());
        EXPECT_EQ(dialog->parent(), ui.canvas);
        EXPECT_EQ(dialog->anchoredPosition(), eng::Vec2(0, 0));
        EXPECT_EQ(dialog->find("des")->getComponent<eng::Text>()->text(), "要继续上次的直播吗？");
        for (int i = 0; i < 3; ++i) {
            eng::Node* button = dialog->find(kButtons[i]);
            EXPECT_EQ(button->activeSelf(), c.active[i]) << kButtons[i];
            if (!c.active[i]) continue;
            EXPECT_EQ(button->anchoredPosition(), c.position[i]) << kButtons[i];
            EXPECT_EQ(labelOf(*button), c.label[i]) << kButtons[i];
        }
        // Destruction completes in the step; without both, the dialogs of earlier cases would pile
        // up on the canvas.
        dialog->destroy();
        ui.scene.step();
    }
    // Three buttons side by side do not overlap.
    const float width = templ->find("buttonL")->sizeDelta().x;
    // Positions at least one button width apart leave no overlap, provided the three share
    // buttonL's width and pivot.
    EXPECT_GE(templatePosition("buttonM").x - templatePosition("buttonL").x, width);
    EXPECT_GE(templatePosition("buttonR").x - templatePosition("buttonM").x, width);
}

TEST(Dialog, EachAnswerCallsItsOwnCallbackAndClosesTheDialog) {
    for (int pressed = 0; pressed < 3; ++pressed) {
        UiScene ui;
        std::vector<int> calls;
        eng::Node* dialog = ui.tools->setADialog(
            ui.canvas, "选一个", {"一", "二", "三"},
            {[&] { calls.push_back(0); }, [&] { calls.push_back(1); }, [&] { calls.push_back(2); }});
        eng::Ref<eng::Node> alive(dialog);
        ASSERT_TRUE(dialog->find(kButtons[pressed])->getComponent<eng::Button>()->press());
        // The callback has already run when press() returns, so calls can be read without a step.
        EXPECT_EQ(calls, std::vector<int>{pressed});
        // Gone at the end of the step, not during the press.
        EXPECT_TRUE(alive);
        EXPECT_TRUE(dialog->isDestroying());
        ui.scene.step();
        EXPECT_FALSE(alive);
        EXPECT_TRUE(UiScene::childrenNamed(*ui.canvas, "dialog(Clone)").empty());
    }
}

TEST(Dialog, AClickGoesToTheAnswerAndNothingUnderTheDialogCanBePressed) {
    UiScene ui;
    // A button of the screen below, away from the dialog's panel.
    eng::Node* under = ui.scene.createNode("under", ui.canvas);
    under->setSizeDelta({120, 80});
    under->setAnchoredPosition({-500, 250});
    under->addComponent<eng::Image>();
    int underPresses = 0;
    under->addComponent<eng::Button>()->onClick().addListener([&] { ++underPresses; });
    under->setSiblingIndex(0);

    int answered = 0;
    eng::Node* dialog = ui.tools->setADialog(ui.canvas, "确定退出游戏吗？", {"确定"}, {[&] { ++answered; }});
    eng::Ref<eng::Node> alive(dialog);
    ui.scene.step();
    const eng::Vec2 underAt = under->worldCenter();

    // This point misses the panel, so the dialog must hold the click back without answering or
    // closing.
    click(ui.scene, underAt);
    EXPECT_EQ(underPresses, 0);
    EXPECT_TRUE(alive);

    click(ui.scene, dialog->find("buttonM")->worldCenter());
    EXPECT_EQ(answered, 1);
    EXPECT_FALSE(alive);

    // The same click now gets through, which shows that the button was reachable and that the
    // dialog had blocked the first click.
    click(ui.scene, underAt);
    EXPECT_EQ(underPresses, 1);
}

TEST(Dialog, AnAnswerThatOpensTheNextDialog) {
    UiScene ui;
    int secondAnswered = 0;
    // The callback opens the second dialog while the first still exists, so closing must hit the
    // one that was pressed and not the newcomer.
    eng::Node* first = ui.tools->setADialog(
        ui.canvas, "第一个问题", {"下一步", "算了"},
        {[&] { ui.tools->setADialog(ui.canvas, "第二个问题", {"好的"}, {[&] { ++secondAnswered; }}); }, [] {}});
    eng::Ref<eng::Node> firstAlive(first);
    first->find("buttonL")->getComponent<eng::Button>()->press();
    ui.scene.step();
    EXPECT_FALSE(firstAlive);
    std::vector<eng::Node*> open = UiScene::childrenNamed(*ui.canvas, "dialog(Clone)");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->find("des")->getComponent<eng::Text>()->text(), "第二个问题");
    EXPECT_TRUE(open[0]->find("buttonM")->activeSelf());

    open[0]->find("buttonM")->getComponent<eng::Button>()->press();
    ui.scene.step();
    EXPECT_EQ(secondAnswered, 1);
    EXPECT_TRUE(UiScene::childrenNamed(*ui.canvas, "dialog(Clone)").empty());
}

TEST(Dialog, AFailingAnswerStillClosesTheDialog) {
    UiScene ui;
    eng::Node* dialog = ui.tools->setADialog(ui.canvas, "出错了", {"好的"}, {[] { throw std::runtime_error("boom"); }});
    eng::Ref<eng::Node> alive(dialog);
    // The exception passes through press() to the caller, yet the dialog must still be marked for
    // destruction.
    EXPECT_THROW(dialog->find("buttonM")->getComponent<eng::Button>()->press(), std::runtime_error);
    ui.scene.step();
    EXPECT_FALSE(alive);
}

TEST(Dialog, RefusesAnswerCountsItCannotShow) {
    UiScene ui;
    auto none = [] {};
    EXPECT_THROW(ui.tools->setADialog(ui.canvas, "?", {}, {}), std::invalid_argument);
    EXPECT_THROW(ui.tools->setADialog(ui.canvas, "?", {"1", "2", "3", "4"}, {none, none, none, none}),
                 std::invalid_argument);
    // Two answers are a valid count, so this one is refused for the missing second callback.
    EXPECT_THROW(ui.tools->setADialog(ui.canvas, "?", {"1", "2"}, {none}), std::invalid_argument);
    // A refused call must leave no live dialog behind; one already marked for destruction would
    // not be counted here.
    EXPECT_TRUE(UiScene::childrenNamed(*ui.canvas, "dialog(Clone)").empty());
}
