// Pointer events: hit testing, enter and exit, presses, clicks and drags on the controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

using namespace eng;

// Writes the enter and exit calls its node hears into a shared log.
class HoverLog final : public ComponentOf<HoverLog> {
public:
    static constexpr std::string_view kTypeName = "HoverLog";
    // Borrowed from the test, not owned. Both handlers dereference it unchecked, so set it before
    // a step can move the pointer onto the node.
    std::vector<std::string>* log = nullptr;
    void onPointerEnter(const PointerEvent&) override { log->push_back("enter " + node()->name()); }
    void onPointerExit(const PointerEvent&) override { log->push_back("exit " + node()->name()); }
};

// A 400 × 300 screen with an event system on the root; nodes placed relative to its centre.
class UiEventTest : public ::testing::Test {
protected:
    Scene scene{{400, 300}};
    // Declared after scene because its initialiser calls into it; swapping the two members would
    // use a scene that is not yet built.
    EventSystem* events = scene.root().addComponent<EventSystem>();

    // The Image is what gives the pointer something to hit. Creation order matters too: among
    // siblings, a box made later lies over one made earlier.
    Node* box(const std::string& name, Vec2 size, Vec2 offset, Node* parent = nullptr) {
        Node* n = scene.createNode(name, parent);
        n->setSizeDelta(size);
        n->setAnchoredPosition(offset);
        n->addComponent<Image>();
        return n;
    }
    // Screen point of an offset from the centre.
    static Vec2 screen(Vec2 offset) { return Vec2{200, 150} + offset; }

    // Input is queued first and the step then delivers it, so tests can check results as soon as
    // this returns. The button state is left alone: between press and release, this call is a
    // drag.
    void moveTo(Vec2 offset) {
        scene.input().pointerMove(screen(offset));
        scene.step();
    }
    // The move is queued ahead of the button, so the press lands at this offset and not where the
    // pointer last was.
    void press(Vec2 offset) {
        scene.input().pointerMove(screen(offset));
        scene.input().buttonDown(MouseButton::Left);
        scene.step();
    }
    void release(Vec2 offset) {
        scene.input().pointerMove(screen(offset));
        scene.input().buttonUp(MouseButton::Left);
        scene.step();
    }
    // Takes two steps, one for the press and one for the release. A click that falls within a
    // single step has to be queued by hand.
    void click(Vec2 offset) {
        press(offset);
        release(offset);
    }
    // Asks the event system directly, without queued input or a step, so it shows changes to the
    // tree at once and causes no hover or press. An empty string means that nothing was hit.
    std::string hitName(Vec2 offset) const {
        Node* n = events->hit(screen(offset));
        return n ? n->name() : "";
    }
};

TEST_F(UiEventTest, TopmostRaycastTargetTakesThePointer) {
    Node* back = box("back", {100, 100}, {0, 0});
    Node* child = box("child", {20, 20}, {-30, 0}, back);
    Node* front = box("front", {40, 40}, {30, 0});
    Node* ghost = box("ghost", {40, 40}, {30, 30});
    ghost->getComponent<Image>()->setRaycastTarget(false);
    Node* off = box("off", {300, 300}, {0, 0});
    off->setActive(false);
    Node* passGroup = box("pass", {300, 300}, {0, 0});
    passGroup->addComponent<CanvasGroup>()->setBlocksRaycasts(false);
    box("passChild", {300, 300}, {0, 0}, passGroup);

    struct Case {
        Vec2 at;
        const char* want;
    };
    // back covers -50..50 both ways. {30, 45} lies inside ghost (x 10..50, y 10..50) but above
    // front, which ends at y 20, so it falls through to back. {120, 0} is inside off and pass
    // alone, and neither takes hits yet.
    const Case cases[] = {
        {{0, 0}, "back"},   {{-30, 0}, "child"}, {{30, 0}, "front"},  // later sibling over earlier
        {{30, 45}, "back"}, {{120, 0}, ""},      {{-49, 49}, "back"},
    };
    for (const Case& c : cases) EXPECT_EQ(hitName(c.at), c.want) << c.at.x << "," << c.at.y;

    // A group that blocks again hides everything below it; so does an active node on top.
    passGroup->getComponent<CanvasGroup>()->setBlocksRaycasts(true);
    // pass was created last, so its subtree lies over front, and passChild lies over its own
    // parent.
    EXPECT_EQ(hitName({30, 0}), "passChild");
    passGroup->setActive(false);
    // off is older than pass but newer than back, so it comes out on top once pass is inactive.
    off->setActive(true);
    EXPECT_EQ(hitName({-30, 0}), "off");
    // The node stays active here; disabling its Image is enough to let the pointer through to
    // child.
    off->getComponent<Image>()->setEnabled(false);
    EXPECT_EQ(hitName({-30, 0}), "child");
    (void)front;
    (void)child;
}

TEST_F(UiEventTest, RectMaskHidesHitsOutsideIt) {
    Node* view = scene.createNode("view");
    view->setSizeDelta({40, 40});
    // The mask cuts hits to view's own rectangle, x -20..20. content reaches from -100 to 100, so
    // x 60 is on content but outside the mask.
    view->addComponent<RectMask>();
    box("content", {200, 20}, {0, 0}, view);
    EXPECT_EQ(hitName({10, 0}), "content");
    EXPECT_EQ(hitName({60, 0}), "");
}

TEST_F(UiEventTest, HitsFollowRotationAndCanvasScale) {
    scene.setScreenSize({800, 600});  // canvas scale 600 / 720
    Node* canvas = scene.createNode("canvas");
    canvas->addComponent<Canvas>();
    Node* bar = box("bar", {200, 20}, {0, 0}, canvas);
    bar->setRotation(90);
    const float k = 600.0f / 720.0f;
    // Calls hit() with absolute pixels because screen() assumes the centre is at (200, 150), and
    // it is now at (400, 300). The offset is 90 * k = 75 pixels; the turned bar reaches 200 / 2 *
    // k, about 83 pixels, up and down but only about 8 sideways. The same offset along x therefore
    // misses.
    Node* hit = events->hit({400, 300 + 90 * k});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), "bar");
    EXPECT_EQ(events->hit({400 + 90 * k, 300}), nullptr);
    EXPECT_NEAR(bar->worldCenter().x, 400, 0.01f);
}

TEST_F(UiEventTest, EnterAndExitFollowThePointerThroughTheTree) {
    std::vector<std::string> log;
    Node* card = box("card", {100, 100}, {0, 0});
    Node* left = box("left", {30, 30}, {-30, 0}, card);
    Node* right = box("right", {30, 30}, {30, 0}, card);
    for (Node* n : {card, left, right}) n->addComponent<HoverLog>()->log = &log;

    moveTo({-30, 0});
    // Order is part of the check: the deepest node hears first, then its parent. Exits run the
    // same way, child before card.
    EXPECT_EQ(log, (std::vector<std::string>{"enter left", "enter card"}));
    log.clear();
    moveTo({30, 0});  // still on the card: only the children change
    EXPECT_EQ(log, (std::vector<std::string>{"exit left", "enter right"}));
    log.clear();
    // Still within right (y -15..15), so a move that stays on the same node must report nothing.
    moveTo({30, 2});
    EXPECT_TRUE(log.empty());
    moveTo({150, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"exit right", "exit card"}));
}

TEST_F(UiEventTest, AClickNeedsDownAndUpOnTheButton) {
    Node* n = box("ok", {60, 30}, {0, 0});
    box("label", {60, 30}, {0, 0}, n)->addComponent<Text>()->setText("OK");  // hits bubble up to the button
    auto* button = n->addComponent<Button>();
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });

    click({5, 5});
    EXPECT_EQ(clicks, 1);
    press({5, 5});
    release({100, 100});  // slid off before letting go
    EXPECT_EQ(clicks, 1);
    press({100, 100});
    release({5, 5});  // pressed elsewhere
    EXPECT_EQ(clicks, 1);
    // Down and up within one step still count.
    scene.input().pointerMove(screen({0, 0}));
    scene.input().buttonDown(MouseButton::Left);
    // Both changes are queued before one step. Looking just at the button's state when the step
    // runs would find it up and miss the click.
    scene.input().buttonUp(MouseButton::Left);
    scene.step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiEventTest, InertButtonsIgnoreClicksAndShowIt) {
    Node* panel = scene.createNode("panel");
    auto* group = panel->addComponent<CanvasGroup>();
    Node* n = box("ok", {60, 30}, {0, 0}, panel);
    auto* button = n->addComponent<Button>();
    int clicks = 0;
    button->onClick().addListener([&] { ++clicks; });

    button->setInteractable(false);
    click({0, 0});
    EXPECT_EQ(clicks, 0);
    // The pointer is still over the button after the click, yet the disabled tint wins over the
    // highlighted one.
    EXPECT_EQ(n->getComponent<Image>()->tint(), button->colors().disabled);
    button->setInteractable(true);
    // The button's own flag is back on, so the group on its parent is now the sole thing blocking
    // the click.
    group->setInteractable(false);
    click({0, 0});
    EXPECT_EQ(clicks, 0);
    group->setInteractable(true);
    moveTo({0, 0});
    EXPECT_EQ(n->getComponent<Image>()->tint(), button->colors().highlighted);
    press({0, 0});
    EXPECT_EQ(n->getComponent<Image>()->tint(), button->colors().pressed);
    release({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, HandlersCanAllBeReplacedEvenFromAHandler) {
    Node* n = box("ok", {60, 30}, {0, 0});
    auto* button = n->addComponent<Button>();
    std::vector<std::string> calls;
    button->onClick().addListener([&] { calls.push_back("a"); });
    button->onClick().addListener([&] { calls.push_back("b"); });
    button->onClick().removeAllListeners();
    button->onClick().addListener([&] {
        calls.push_back("c");
        // A panel that reopens swaps its handlers while handling a click.
        button->onClick().removeAllListeners();
        // Reads the captured button after this listener has been removed, so the running closure
        // must stay alive until it returns. The new handler must also wait for the next click: run
        // within this one, it would make the log c, d, d.
        button->onClick().addListener([&] { calls.push_back("d"); });
    });
    click({0, 0});
    click({0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "d"}));
    const int id = button->onClick().addListener([&] { calls.push_back("e"); });
    EXPECT_TRUE(button->onClick().removeListener(id));
    // An id works once; removing it again reports false.
    EXPECT_FALSE(button->onClick().removeListener(id));
    // A copy of the button starts without the handlers.
    Node* copy = scene.instantiate(*n, nullptr);
    EXPECT_EQ(copy->getComponent<Button>()->onClick().count(), 0u);
}

TEST_F(UiEventTest, PressesWorkWhileTheGameIsFrozen) {
    // Game time stands still, but scene.step() must still deliver input, or a pause menu could not
    // be left.
    scene.clock().setTimeScale(0.0f);
    Node* n = box("resume", {60, 30}, {0, 0});
    int clicks = 0;
    n->addComponent<Button>()->onClick().addListener([&] { ++clicks; });
    click({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiEventTest, TouchesPressButtonsToo) {
    Node* n = box("ok", {60, 30}, {0, 0});
    int clicks = 0;
    n->addComponent<Button>()->onClick().addListener([&] { ++clicks; });
    // Rules the mouse out, so the clicks counted below can come from touches alone.
    events->setMouseEnabled(false);
    scene.input().touchBegin(3, screen({0, 0}));
    scene.step();
    // The same id, 3, ties this lift to its touch. Lifting 2 units away is still on the button and
    // still a click.
    scene.input().touchEnd(3, screen({2, 0}));
    scene.step();
    EXPECT_EQ(clicks, 1);
    // Begun and lifted between two steps.
    scene.input().touchBegin(4, screen({0, 0}));
    scene.input().touchEnd(4, screen({0, 0}));
    scene.step();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(events->hovered(), nullptr);
}

TEST_F(UiEventTest, OnThePhoneProfileTheMouseIsNoPointer) {
    Node* n = box("ok", {60, 30}, {0, 0});
    int clicks = 0;
    n->addComponent<Button>()->onClick().addListener([&] { ++clicks; });
    Platform platform(PlatformProfile::Desktop);
    scene.setService<Platform>(&platform);
    scene.input().pointerMove(screen({0, 0}));
    scene.step();
    EXPECT_EQ(events->hovered(), n);
    // Switched to the phone while the game runs: the pointer leaves and clicks nothing.
    platform.setProfile(PlatformProfile::Phone);
    scene.step();
    EXPECT_EQ(events->hovered(), nullptr);
    click({0, 0});
    EXPECT_EQ(clicks, 0);
    platform.setProfile(PlatformProfile::Desktop);
    click({0, 0});
    EXPECT_EQ(clicks, 1);
    // platform is a local and dies with the test body, while the scene belongs to the fixture and
    // outlives it. Clearing the service avoids leaving a dangling pointer.
    scene.setService<Platform>(nullptr);
}

// A slider 200 units wide (x -100..100 from the centre) with a fill and a 20-unit handle.
class UiSliderTest : public UiEventTest {
protected:
    Slider* slider = nullptr;
    Node* fill = nullptr;
    Node* handle = nullptr;
    std::vector<float> changes;

    void SetUp() override {
        Node* root = box("slider", {200, 20}, {0, 0});
        Node* fillArea = scene.createNode("fillArea", root);
        fillArea->setAnchors({0, 0}, {1, 1});
        // Zero size, so the fill's extent comes from its anchors alone: the slider moves
        // anchorMax.x, which is 0.25 at a quarter of the range.
        fill = box("fill", {0, 0}, {0, 0}, fillArea);
        Node* area = scene.createNode("handleArea", root);
        area->setAnchors({0, 0}, {1, 1});
        handle = box("handle", {20, 0}, {0, 0}, area);
        slider = root->addComponent<Slider>();
        slider->setFillRect(fill);
        slider->setHandleRect(handle);
        slider->setRange(0, 10);
        // Added last, so nothing that the setup does to the value ends up in changes.
        slider->onValueChanged().addListener([this](float v) { changes.push_back(v); });
    }
};

TEST_F(UiSliderTest, PressingAndDraggingSetTheValue) {
    press({-50, 0});  // a quarter of the way: jump there
    // (-50 + 100) / 200 = 0.25 of the range 0..10.
    EXPECT_NEAR(slider->value(), 2.5f, 0.01f);
    EXPECT_NEAR(fill->anchorMax().x, 0.25f, 0.001f);
    EXPECT_NEAR(handle->worldCenter().x, 150.0f, 0.01f);
    // y 30 is well off the 20-unit-high slider; a drag keeps hold after leaving the control. x
    // gives (50 + 100) / 200 * 10 = 7.5.
    moveTo({50, 30});  // dragging: only the x along the slider counts
    EXPECT_NEAR(slider->value(), 7.5f, 0.01f);
    moveTo({400, 0});
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    release({400, 0});
    moveTo({-50, 0});  // released: moving no longer drags
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    // Starting from 0, there is one entry for each change. The release at the clamped end must not
    // report 10 a second time.
    EXPECT_EQ(changes, (std::vector<float>{2.5f, 7.5f, 10.0f}));
}

TEST_F(UiSliderTest, TakingTheHandleDoesNotJumpAndWholeNumbersRound) {
    slider->setValue(5);
    // setValue notifies as well, so its entry is dropped before the drag.
    changes.clear();
    press({8, 0});  // on the handle, 8 right of its centre
    // Measured from the pointer, the value would be 5.4; the grip's offset from the handle's
    // centre is kept instead. At x 28 that puts the centre at 20, which is 6.
    EXPECT_FLOAT_EQ(slider->value(), 5.0f);
    moveTo({28, 0});  // 20 units = 1
    EXPECT_NEAR(slider->value(), 6.0f, 0.01f);
    release({28, 0});
    slider->setWholeNumbers(true);
    slider->setValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
    slider->onValueChanged().removeAllListeners();
    slider->setValue(8);
    // 3 came from the rounded 3.4. The later 8 found no listener, so it left no entry.
    EXPECT_EQ(changes.back(), 3.0f);
    slider->setValueWithoutNotify(1);
    // The silent setter skips the listeners but still moves the handle: 1 of 10 is an anchor of
    // 0.1.
    EXPECT_NEAR(handle->anchorMin().x, 0.1f, 0.001f);
}

TEST_F(UiEventTest, ToggleFlipsAndShowsItsGraphic) {
    Node* n = box("full", {30, 30}, {0, 0});
    Node* check = box("check", {20, 20}, {0, 0}, n);
    check->getComponent<Image>()->setRaycastTarget(false);
    auto* toggle = n->addComponent<Toggle>();
    toggle->setGraphic(check->getComponent<Image>());
    std::vector<bool> changes;
    toggle->onValueChanged().addListener([&](bool on) { changes.push_back(on); });
    // Attaching the graphic applies the current off state at once, before any click.
    EXPECT_FALSE(check->getComponent<Image>()->enabled());
    click({0, 0});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(check->getComponent<Image>()->enabled());
    click({0, 0});
    toggle->setIsOnWithoutNotify(true);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(UiEventTest, ScrollViewDragsItsContentWithinLimits) {
    // A 100 × 100 viewport with a 100 × 300 column of content pinned to its top.
    Node* view = box("view", {100, 100}, {0, 0});
    view->addComponent<RectMask>();
    Node* content = scene.createNode("content", view);
    // Anchored across the view's top edge with the pivot at its own top, so a width delta of 0
    // means as wide as the view. anchoredPosition.y is then the distance scrolled: 0 at the top,
    // 300 - 100 = 200 at the bottom.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0.5f, 1});
    content->setSizeDelta({0, 300});
    Node* item = box("item", {80, 40}, {0, -20}, content);
    // Hangs the item from the content's top: its centre is 20 below the view's top edge at y 50,
    // so at y 30, where the presses aim.
    item->setAnchors({0.5f, 1}, {0.5f, 1});
    auto* scroll = view->addComponent<ScrollRect>();
    scroll->setContent(content);
    scroll->setHorizontal(false);
    int clicks = 0;
    item->addComponent<Button>()->onClick().addListener([&] { ++clicks; });

    // Dragging up from the item shows more of the content and is no click.
    press({0, 30});
    moveTo({0, 50});
    moveTo({30, 110});
    release({30, 110});
    // 110 - 30 = 80, counted from the press itself, so no distance is lost before the drag starts.
    // The 30 sideways is dropped because horizontal scrolling is off.
    EXPECT_NEAR(content->anchoredPosition().y, 80.0f, 0.01f);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.01f);
    EXPECT_EQ(clicks, 0);
    // Normalized y runs from 1 at the top to 0 at the bottom; 80 of the 200 scrollable units gives
    // 0.6.
    EXPECT_NEAR(scroll->normalizedPosition().y, 1.0f - 80.0f / 200.0f, 0.001f);
    // Past the end it stops at the bottom of the content; back past the top, at the top.
    press({0, 0});
    moveTo({0, 400});
    release({0, 400});
    // The content was already at 80, so the drag asks for 480 and is held at 200.
    EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 0.01f);
    press({0, 0});
    moveTo({0, -400});
    release({0, -400});
    EXPECT_NEAR(content->anchoredPosition().y, 0.0f, 0.01f);
    // A press that stays put is still a click on the item.
    click({0, 30});
    // Relies on the drag before it having brought the content back to the top; otherwise the item
    // would not be at y 30.
    EXPECT_EQ(clicks, 1);
    scroll->setNormalizedPosition({0, 0});
    EXPECT_NEAR(content->anchoredPosition().y, 200.0f, 0.01f);
}

}  // namespace
