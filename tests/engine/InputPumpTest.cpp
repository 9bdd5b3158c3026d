/*
 * Feeds hand-built SDL events straight into the pump and checks what comes out the other end, so
 * no window, device or SDL start-up is involved. An event goes through handle(), which uses the
 * current screen mapping and the platform profile to update the keys, pointer or touches held by
 * Input, or to queue an event for the app. Presses, releases and touch phases last for one step,
 * so the tests call endStep() between events whose edges must be told apart. The key table and the
 * screen mapping are also checked on their own.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/input/Input.h"
#include "engine/input/SdlInputPump.h"
#include "engine/input/SdlKeyMap.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScreenMapping.h"

using namespace eng;

namespace {

void expectAt(Vec2 got, Vec2 want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// Only the scancode is filled in and the key symbol stays zero, so a pump that looked at symbols
// instead would fail these tests.
SDL_Event key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat;
    return e;
}

// The position is in window points, counted from the top-left corner with y down.
SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// Here which is the button's number; SDL's own field of that name, the mouse's id, stays zero.
SDL_Event button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives touch positions as fractions of the window, 0 to 1 with y down, not as points.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// SDL carries the new width and height in data1 and data2; events without a size leave them zero.
SDL_Event windowEvent(Uint8 what, int w = 0, int h = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

// The order of the members matters: they are built from top to bottom, so the platform and the
// input must stand before the pump that is given them.
struct Pumped {
    Platform platform;
    Input input;
    SdlInputPump pump{input, platform};
    explicit Pumped(PlatformProfile profile) : platform(profile) {}
};

}  // namespace

TEST(InputPump, ScancodesMapToTheGameKeys) {
    struct Case {
        SDL_Scancode code;
        Key key;
    };
    // Two scancodes lead to Key::Enter, so the table can't be turned round to give one scancode
    // for each key.
    const Case cases[] = {
        {SDL_SCANCODE_A, Key::A},
        {SDL_SCANCODE_D, Key::D},
        {SDL_SCANCODE_S, Key::S},
        {SDL_SCANCODE_W, Key::W},
        {SDL_SCANCODE_Z, Key::Z},
        {SDL_SCANCODE_1, Key::Num1},
        {SDL_SCANCODE_9, Key::Num9},
        {SDL_SCANCODE_0, Key::Num0},
        {SDL_SCANCODE_ESCAPE, Key::Escape},
        {SDL_SCANCODE_RETURN, Key::Enter},
        {SDL_SCANCODE_KP_ENTER, Key::Enter},
        {SDL_SCANCODE_F1, Key::F1},
        {SDL_SCANCODE_F12, Key::F12},
        {SDL_SCANCODE_LCTRL, Key::LeftCtrl},
        {SDL_SCANCODE_RALT, Key::RightAlt},
        {SDL_SCANCODE_UP, Key::Up},
        {SDL_SCANCODE_RIGHT, Key::Right},
        {SDL_SCANCODE_SPACE, Key::Space},
    };
    for (const Case& c : cases) {
        auto got = keyFromScancode(c.code);
        // Must be an ASSERT, since the next line reads the optional.
        ASSERT_TRUE(got.has_value()) << SDL_GetScancodeName(c.code);
        EXPECT_EQ(*got, c.key) << SDL_GetScancodeName(c.code);
    }
    EXPECT_FALSE(keyFromScancode(SDL_SCANCODE_CAPSLOCK).has_value());
    EXPECT_FALSE(keyFromScancode(SDL_SCANCODE_F13).has_value());
}

TEST(InputPump, WindowPointsBecomeScreenPixelsWithYUp) {
    struct Case {
        const char* what;
        Vec2 window, drawable, point, screen;
    };
    // The expected y is the drawable's height less the scaled y and the lower bar. With high DPI
    // and bars, the scale is 2 and the 2880 x 1800 drawable holds a 2880 x 1620 view, leaving bars
    // of 90: 1800 - 45 * 2 - 90 = 1620, the view's top edge. A point in a bar isn't clamped: 1200
    // - 0 - 60 = 1140 lies above the 1080 px view.
    const Case cases[] = {
        {"top-left", {1280, 720}, {1280, 720}, {0, 0}, {0, 720}},
        {"bottom-right", {1280, 720}, {1280, 720}, {1280, 720}, {1280, 0}},
        {"high DPI doubles", {1280, 720}, {2560, 1440}, {100, 100}, {200, 1240}},
        // A 16:10 desktop: the 16:9 view has bars of 60 px above and below.
        {"bars", {1920, 1200}, {1920, 1200}, {960, 660}, {960, 480}},
        {"into the top bar", {1920, 1200}, {1920, 1200}, {0, 0}, {0, 1140}},
        {"high DPI with bars", {1440, 900}, {2880, 1800}, {0, 45}, {0, 1620}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectAt(ScreenMapping(c.window, c.drawable).toScreen(c.point), c.screen);
    }
    ScreenMapping bars({1920, 1200}, {1920, 1200});
    expectAt(bars.viewSize(), {1920, 1080});
    expectAt(bars.viewOrigin(), {0, 60});
    expectAt(bars.fingerToScreen({0.5f, 0.5f}), {960, 540});
    // Wider than 16:9, so the bars stand at the sides: (2560 - 1920) / 2 = 320 each.
    ScreenMapping wide({2560, 1080}, {2560, 1080});
    expectAt(wide.viewSize(), {1920, 1080});
    expectAt(wide.viewOrigin(), {320, 0});
}

TEST(InputPump, DesktopFeedsKeysAndTheScaledPointer) {
    Pumped p(PlatformProfile::Desktop);
    p.pump.setMapping(ScreenMapping({1280, 720}, {2560, 1440}));
    p.pump.handle(key(SDL_KEYDOWN, SDL_SCANCODE_W));
    p.pump.handle(motion(640, 180));
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 640, 180));
    EXPECT_TRUE(p.input.pressed(Key::W));
    EXPECT_TRUE(p.input.buttonPressed(MouseButton::Left));
    // The scale is 2: x is 640 * 2 = 1280, y is 1440 - 180 * 2 = 1080.
    expectAt(p.input.pointer(), {1280, 1080});
    EXPECT_TRUE(p.input.touches().empty());
    p.input.endStep();

    // Key repeats are not presses; the release is.
    p.pump.handle(key(SDL_KEYDOWN, SDL_SCANCODE_W, 1));
    EXPECT_FALSE(p.input.pressed(Key::W));
    p.pump.handle(key(SDL_KEYUP, SDL_SCANCODE_W));
    p.pump.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20));
    EXPECT_TRUE(p.input.released(Key::W));
    EXPECT_TRUE(p.input.buttonReleased(MouseButton::Left));
    // No motion event came before the release, so the button event itself moves the pointer: 10 *
    // 2 = 20 and 1440 - 20 * 2 = 1400.
    expectAt(p.input.pointer(), {20, 1400});
}

TEST(InputPump, PhoneProfileTurnsTheMouseIntoTwoFingers) {
    Pumped p(PlatformProfile::Phone);
    // Returns a value, so gtest's ASSERT macros can't be used in it. The static empty touch gives
    // the reference something lasting to point at when the id is missing, and the test fails
    // instead of crashing.
    auto only = [&p](int id) -> const Touch& {
        EXPECT_EQ(p.input.touches().size(), 1u);
        const Touch* t = p.input.touch(id);
        EXPECT_NE(t, nullptr) << "touch " << id;
        static const Touch none{};
        return t ? *t : none;
    };

    // Left button: finger 0 begins, moves, ends; never a click.
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 620));
    EXPECT_EQ(only(0).phase, TouchPhase::Began);
    // No mapping was set, and the default one turns 1280 x 720 points into as many pixels: 720 -
    // 620 = 100.
    expectAt(only(0).position, {100, 100});
    p.input.endStep();
    p.pump.handle(motion(150, 600));
    EXPECT_EQ(only(0).phase, TouchPhase::Moved);
    expectAt(only(0).position, {150, 120});
    p.input.endStep();
    p.pump.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 600));
    EXPECT_EQ(only(0).phase, TouchPhase::Ended);
    EXPECT_FALSE(p.input.buttonHeld(MouseButton::Left));
    EXPECT_FALSE(p.input.buttonPressed(MouseButton::Left));
    EXPECT_FALSE(p.input.buttonReleased(MouseButton::Left));
    p.input.endStep();
    // An ended touch stays in the list for the step in which it ended, and endStep() drops it.
    EXPECT_TRUE(p.input.touches().empty());

    // Right button, or left with Ctrl: finger 1.
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1000, 360));
    EXPECT_EQ(only(1).phase, TouchPhase::Began);
    p.pump.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1000, 360));
    p.input.endStep();
    p.pump.handle(key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL));
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1100, 360));
    p.pump.handle(key(SDL_KEYUP, SDL_SCANCODE_LCTRL));  // the finger stays the one it began as
    EXPECT_EQ(only(1).phase, TouchPhase::Began);
    p.input.endStep();
    p.pump.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1100, 360));
    // Ctrl is already up at the release. Choosing the finger afresh by the keys held now would aim
    // at finger 0 and leave finger 1 down for good.
    EXPECT_EQ(only(1).phase, TouchPhase::Ended);
    p.input.endStep();

    // Both buttons: both fingers, following the pointer together.
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 360));
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 200, 360));
    p.input.endStep();
    p.pump.handle(motion(300, 260));
    // The list is indexed below, so a wrong size must stop the test here.
    ASSERT_EQ(p.input.touches().size(), 2u);
    for (const Touch& t : p.input.touches()) {
        EXPECT_EQ(t.phase, TouchPhase::Moved);
        expectAt(t.position, {300, 460});
    }
    EXPECT_EQ(p.input.touches()[0].id, 0);
    EXPECT_EQ(p.input.touches()[1].id, 1);
}

TEST(InputPump, RealFingersTakeTheSmallestFreeIds) {
    Pumped p(PlatformProfile::Phone);
    p.pump.handle(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    p.pump.handle(finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    ASSERT_NE(p.input.touch(0), nullptr);
    ASSERT_NE(p.input.touch(1), nullptr);
    // Fractions of 1280 x 720 with y turned up: 0.25 * 1280 = 320 and 720 - 0.75 * 720 = 180.
    expectAt(p.input.touch(0)->position, {320, 180});
    expectAt(p.input.touch(1)->position, {640, 360});
    p.pump.handle(finger(SDL_FINGERUP, 9001, 0.25f, 0.75f));
    // The lifted finger's touch leaves the list here, before the next finger comes down and takes
    // id 0.
    p.input.endStep();
    p.pump.handle(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
    ASSERT_NE(p.input.touch(0), nullptr) << "the freed id is taken again";
    EXPECT_EQ(p.input.touch(0)->phase, TouchPhase::Began);
    p.pump.handle(finger(SDL_FINGERMOTION, 42, 0.6f, 0.5f));
    ASSERT_NE(p.input.touch(1), nullptr);
    // Finger 42 keeps id 1 although id 0 changed hands in between: 0.6 * 1280 = 768.
    expectAt(p.input.touch(1)->position, {768, 360});
}

TEST(InputPump, WindowEventsQueueForTheAppAndFocusLossLetsGo) {
    Pumped p(PlatformProfile::Phone);
    p.pump.handle(key(SDL_KEYDOWN, SDL_SCANCODE_D));
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    p.input.endStep();
    p.pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(p.input.held(Key::D));
    EXPECT_TRUE(p.input.released(Key::D));
    ASSERT_EQ(p.input.touches().size(), 1u);
    // Canceled, not Ended, so the game can tell a touch cut off by the focus loss from a finger
    // lifted on purpose.
    EXPECT_EQ(p.input.touches()[0].phase, TouchPhase::Canceled);
    EXPECT_TRUE(p.input.focusLost()) << "the game hears of the loss in the next step";
    p.input.endStep();
    EXPECT_FALSE(p.input.focusLost());
    // The button let go after the focus came back ends nothing; a new press is a new finger.
    p.pump.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    p.pump.handle(button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10));
    EXPECT_TRUE(p.input.touches().empty());
    p.pump.handle(button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10));
    ASSERT_NE(p.input.touch(0), nullptr);
    EXPECT_EQ(p.input.touch(0)->phase, TouchPhase::Began);

    p.pump.handle(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    p.pump.handle(quit);
    // Quitting shows in two places: this flag and the Quit event at the end of the queue below.
    EXPECT_TRUE(p.pump.quitRequested());

    std::vector<AppEventType> seen;
    // Takes the oldest event first and stops at the empty optional. The key, mouse and focus
    // events before this were all handled without draining, so the queue holds the whole test's
    // app events.
    while (auto e = p.pump.nextEvent()) {
        seen.push_back(e->type);
        if (e->type == AppEventType::Resized) expectAt(e->screenSize, {1920, 1080});
    }
    EXPECT_EQ(seen, (std::vector<AppEventType>{AppEventType::FocusLost, AppEventType::FocusGained,
                                               AppEventType::Resized, AppEventType::Quit}));
    // Nothing here calls setMapping(), so the size event itself replaced the mapping: the window's
    // top-left now lies at y = 1080 instead of 720.
    expectAt(p.pump.mapping().toScreen({0, 0}), {0, 1080});
}
