// Menus without a mouse: the focus of the keyboard and the pads, how it moves, presses and goes
// back, and what a panel on top does to it.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/core/LocalClock.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/SceneDrawer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

namespace {

using namespace eng;

// Notes whether a step asked for the pause, as the game's components read it after the event system.
class PauseProbe final : public ComponentOf<PauseProbe> {
public:
    static constexpr std::string_view kTypeName = "PauseProbe";
    bool asked = false;
    void update(float) override { asked = scene()->input().pauseAsked(); }
};

// A 400 × 300 screen with an event system; controls placed relative to its centre.
class FocusTest : public ::testing::Test {
protected:
    Scene scene{{400, 300}};
    EventSystem* events = scene.root().addComponent<EventSystem>();
    std::map<std::string, int> clicks;

    Node* panel(const std::string& name, Vec2 size, Node* parent = nullptr) {
        Node* n = scene.createNode(name, parent);
        n->setSizeDelta(size);
        n->addComponent<Image>();
        return n;
    }
    Node* button(const std::string& name, Vec2 offset, Node* parent = nullptr) {
        Node* n = scene.createNode(name, parent);
        n->setSizeDelta({40, 20});
        n->setAnchoredPosition(offset);
        n->addComponent<Image>();
        n->addComponent<Button>()->onClick().addListener([this, name] { ++clicks[name]; });
        return n;
    }
    void tap(Key key) {
        scene.input().keyDown(key);
        scene.step();
        scene.input().keyUp(key);
        scene.step();
    }
    void padTap(PadButton b) {
        scene.input().padButtonDown(0, b);
        scene.step();
        scene.input().padButtonUp(0, b);
        scene.step();
    }
    std::string focused() const {
        const Node* n = events->focus().focused();
        return n && events->focus().shown() ? n->name() : "";
    }
};

// A grid of two rows of three, and one further right a little lower.
TEST_F(FocusTest, ArrowsMoveToTheNearestControlThatWay) {
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            button("b" + std::to_string(row) + std::to_string(col), {-100.0f + 100.0f * col, 50.0f - 100.0f * row});
    button("far", {170, 30});
    scene.step();
    // The first key only shows the focus, on the top-left control.
    tap(Key::Down);
    EXPECT_EQ(focused(), "b00");

    struct Case {
        std::string from;
        Key key;
        std::string to;
    };
    const Case cases[] = {
        {"b00", Key::Right, "b01"}, {"b01", Key::Down, "b11"}, {"b11", Key::Left, "b10"},
        {"b10", Key::Up, "b00"},    {"b00", Key::Up, "b00"},   {"b00", Key::Left, "b00"},  // nothing there: stays
        {"b02", Key::Right, "far"}, {"far", Key::Left, "b02"}, {"b12", Key::Up, "b02"},
    };
    for (const Case& c : cases) {
        events->focus().setFocus(scene.root().find(c.from), true);
        tap(c.key);
        EXPECT_EQ(focused(), c.to) << c.from << " " << keyName(c.key);
    }
    // A pad's d-pad and left stick move it too; a stick held over moves once.
    events->focus().setFocus(scene.root().find("b00"), true);
    scene.input().padPlug(0);
    padTap(PadButton::DpadRight);
    EXPECT_EQ(focused(), "b01");
    scene.input().padAxis(0, PadAxis::LeftX, 1.0f);
    for (int i = 0; i < 5; ++i) scene.step();
    EXPECT_EQ(focused(), "b02");
    scene.input().padAxis(0, PadAxis::LeftX, 0.0f);
    scene.input().padAxis(0, PadAxis::LeftY, -1.0f);
    scene.step();
    EXPECT_EQ(focused(), "b12");
}

// Two columns as a settings panel has them: the left one's last row sits a little to the right
// of the rows above it, far below them. Sideways moves go to the control level with the row.
TEST_F(FocusTest, ASidewaysMoveTakesTheControlLevelWithItOverOneFarBelow) {
    button("toggle", {-150, 40});
    button("size", {-120, -100});
    button("key", {170, 40});
    button("reset", {120, -60});
    scene.step();
    struct Case {
        std::string from;
        Key key;
        std::string to;
    };
    const Case cases[] = {
        {"toggle", Key::Right, "key"},
        {"key", Key::Left, "toggle"},
        {"size", Key::Right, "reset"},  // nothing level with it: the nearest that way
        {"toggle", Key::Down, "size"},
    };
    for (const Case& c : cases) {
        events->focus().setFocus(scene.root().find(c.from), true);
        tap(c.key);
        EXPECT_EQ(focused(), c.to) << c.from << " " << keyName(c.key);
    }
}

TEST_F(FocusTest, EnterAndPadAPressTheFocusedControl) {
    button("ok", {-100, 0});
    Node* off = button("off", {0, 0});
    off->getComponent<Button>()->setInteractable(false);
    Node* check = panel("check", {20, 20});
    check->setAnchoredPosition({100, 0});
    auto* toggle = check->addComponent<Toggle>();
    scene.step();

    tap(Key::Enter);  // shows the focus, presses nothing
    EXPECT_EQ(focused(), "ok");
    EXPECT_EQ(clicks["ok"], 0);
    tap(Key::Enter);
    EXPECT_EQ(clicks["ok"], 1);
    // The control that cannot be pressed is passed over.
    tap(Key::Right);
    EXPECT_EQ(focused(), "check");
    scene.input().padPlug(0);
    padTap(PadButton::A);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(clicks["off"], 0);
}

TEST_F(FocusTest, LeftAndRightChangeAFocusedSlider) {
    Node* n = panel("volume", {200, 20});
    n->setAnchoredPosition({0, 0});
    auto* slider = n->addComponent<Slider>();
    slider->setValue(0.5f);
    button("below", {0, -80});
    scene.step();
    events->focus().setFocus(n, true);
    tap(Key::Right);
    EXPECT_FLOAT_EQ(slider->value(), 0.6f);
    tap(Key::Left);
    tap(Key::Left);
    EXPECT_FLOAT_EQ(slider->value(), 0.4f);
    tap(Key::Down);
    EXPECT_EQ(focused(), "below");

    slider->setRange(0, 3);
    slider->setWholeNumbers(true);
    slider->setValue(1);
    events->focus().setFocus(n, true);
    tap(Key::Right);
    EXPECT_FLOAT_EQ(slider->value(), 2.0f);  // a step of at least one
}

TEST_F(FocusTest, APanelOnTopConfinesTheFocusAndHandsItBack) {
    button("start", {-100, 0});
    button("quit", {100, 0});
    Node* dialog = panel("dialog", {400, 300});  // its backdrop catches the pointer over everything
    button("yes", {-50, -40}, dialog);
    button("no", {50, -40}, dialog);
    dialog->setActive(false);
    scene.step();
    events->focus().setFocus(scene.root().find("quit"), true);

    dialog->setActive(true);
    scene.step();
    EXPECT_EQ(focused(), "no");  // the nearest control of the panel
    for (Key k : {Key::Up, Key::Left, Key::Left, Key::Down}) tap(k);
    EXPECT_EQ(focused(), "yes");  // never under the panel

    dialog->setActive(false);
    scene.step();
    EXPECT_EQ(focused(), "start");
}

TEST_F(FocusTest, EscapeAndPadBPressTheBackButtonOnTop) {
    auto* probe = scene.createNode("game")->addComponent<PauseProbe>();
    button("quit", {100, 0});
    Node* settings = panel("settings", {300, 200});
    button("close", {120, 80}, settings);
    scene.step();

    scene.input().keyDown(Key::Escape);
    scene.step();
    // The close button was pressed, and the press used up: no pause is asked for in that step.
    EXPECT_EQ(clicks["close"], 1);
    EXPECT_FALSE(probe->asked);
    scene.input().keyUp(Key::Escape);
    scene.step();
    scene.input().padPlug(0);
    padTap(PadButton::B);
    EXPECT_EQ(clicks["close"], 2);

    // Without a back on screen Escape is the game's as before.
    settings->setActive(false);
    scene.step();
    scene.input().keyDown(Key::Escape);
    scene.step();
    EXPECT_TRUE(probe->asked);
    EXPECT_EQ(clicks["close"], 2);
}

// A column of ten 20-unit rows, 30 apart, in a scroll view 60 high that shows the first two; a
// button under the view. Driven through the automation as QA would: keys move the focus and
// the content's position is read back.
TEST_F(FocusTest, MovingTheFocusOntoAHiddenRowScrollsItWhollyIntoView) {
    Node* view = panel("view", {100, 60});
    view->setAnchoredPosition({0, 40});
    view->addComponent<RectMask>();
    Node* content = scene.createNode("content", view);
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 300});
    auto* scroll = view->addComponent<ScrollRect>();
    scroll->setContent(content);
    scroll->setHorizontal(false);
    for (int i = 0; i < 10; ++i) {
        Node* row = button("row" + std::to_string(i), {0, -15.0f - 30.0f * i}, content);
        row->setAnchor({0.5f, 1});
    }
    button("below", {0, -60});
    LocalClock clock;
    Automation automation(scene, clock);
    auto ask = [&](const std::string& line) { return nlohmann::json::parse(automation.execute(line)); };
    auto contentY = [&] { return ask("get view/content")["anchored"][1].get<float>(); };
    auto focusedPath = [&] { return ask("focus")["focused"].get<std::string>(); };
    ask("step");

    // The first press shows the focus on the top row in view, the second moves within the view.
    ask("key press down");
    EXPECT_EQ(focusedPath(), "view/content/row0");
    ask("key press down");
    EXPECT_EQ(focusedPath(), "view/content/row1");
    EXPECT_FLOAT_EQ(contentY(), 0.0f);
    // row2 (65 to 85 down the content) is hidden: its bottom comes to the view's bottom (60).
    ask("key press down");
    EXPECT_EQ(focusedPath(), "view/content/row2");
    EXPECT_FLOAT_EQ(contentY(), 25.0f);
    for (int i = 3; i < 10; ++i) ask("key press down");
    EXPECT_EQ(focusedPath(), "view/content/row9");
    EXPECT_FLOAT_EQ(contentY(), 235.0f);
    ask("key press down");
    EXPECT_EQ(focusedPath(), "below") << "past the list the focus leaves it";
    ask("key press up");
    EXPECT_EQ(focusedPath(), "view/content/row9");
    EXPECT_FLOAT_EQ(contentY(), 235.0f) << "in view already: nothing moves";
    // Back up to the top: row0's top (5 down the content) comes to the view's top.
    for (int i = 0; i < 9; ++i) ask("key press up");
    EXPECT_EQ(focusedPath(), "view/content/row0");
    EXPECT_FLOAT_EQ(contentY(), 5.0f);

    // A drag from row1 still moves the content, and the focus (hidden by the press, on row1) does
    // not pull it back.
    ask("pointer 200 180");
    ask("mouse down");
    ask("step");
    ask("pointer 200 280");
    ask("step 2");
    ask("mouse up");
    ask("step 3");
    EXPECT_FLOAT_EQ(contentY(), 105.0f);
    EXPECT_FALSE(ask("focus")["shown"].get<bool>());
    // The next key shows the focus where the press put it, scrolled back into view.
    ask("key press down");
    ASSERT_TRUE(ask("focus")["shown"].get<bool>());
    EXPECT_EQ(focusedPath(), "view/content/row1");
    EXPECT_FLOAT_EQ(contentY(), 35.0f);

    // A control beside the view, which scrolls only up and down, never comes into sight.
    button("aside", {150, -45}, content)->setAnchor({0.5f, 1});
    ask("step");
    for (const Selectable* c : events->focus().reachable(*events)) EXPECT_NE(c->node()->name(), "aside");

    // A dialog over the view leaves its hidden rows out of reach.
    Node* dialog = panel("dialog", {400, 300});
    button("ok", {0, 0}, dialog);
    ask("step");
    const std::vector<Selectable*> reachable = events->focus().reachable(*events);
    ASSERT_EQ(reachable.size(), 1u);
    EXPECT_EQ(reachable[0]->node()->name(), "ok");
}

TEST_F(FocusTest, AShownFocusComesBackOnTheNextScreenUnlessThePointerTookOver) {
    for (bool pointerFirst : {false, true}) {
        SCOPED_TRACE(pointerFirst ? "after a pointer press" : "keys only");
        Node* first = panel("first", {400, 300});
        button("go", {0, 0}, first);
        scene.step();
        tap(Key::Down);
        ASSERT_EQ(focused(), "go");
        if (pointerFirst) {
            scene.input().pointerMove({10, 10});
            scene.input().buttonDown(MouseButton::Left);
            scene.step();
            scene.input().buttonUp(MouseButton::Left);
        }
        first->destroy();
        scene.advance(3);  // nothing to focus between the screens (a curtain)
        EXPECT_EQ(focused(), "");
        Node* next = panel("next", {400, 300});
        button("a", {-100, 50}, next);
        button("b", {100, -50}, next);
        scene.step();
        EXPECT_EQ(focused(), pointerFirst ? "" : "a") << "the top-left control of the new screen";
        next->destroy();
        scene.step();
    }
}

TEST_F(FocusTest, APointerPressHidesTheFocusAndTheShownFocusIsFramed) {
    button("a", {-100, 0});
    button("b", {100, 0});
    scene.step();
    tap(Key::Right);
    ASSERT_EQ(focused(), "a");

    SoftwareRenderer renderer(400, 300);
    SceneDrawer drawer(renderer);
    drawer.render(scene);
    // Just outside the left edge of "a" (x 80..120 from the left, y 140..160 from the top).
    const SDL_Color frame = renderer.pixel(78, 150);
    EXPECT_EQ(frame.r, 255);
    EXPECT_EQ(frame.b, Color::toByte(SceneDrawer::kFocusColor.b));
    EXPECT_EQ(renderer.pixel(100, 150).b, 255);  // the button itself is white

    scene.input().pointerMove({300, 150});
    scene.input().buttonDown(MouseButton::Left);
    scene.step();
    EXPECT_EQ(focused(), "");
    EXPECT_EQ(events->focus().focused()->name(), "b");
    drawer.render(scene);
    EXPECT_EQ(renderer.pixel(78, 150).b, 0);  // the clear colour: no frame
}

}  // namespace
