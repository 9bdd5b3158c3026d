#include "data/KeyBindings.h"
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "tests/run/RunSession.h"

using namespace danmu;

namespace {

// The first room of an endless run, the player released, on the given profile and screen.
class Movement : public danmu::test::InRun {
protected:
    void start(eng::PlatformProfile profile, eng::Vec2 screen = {1280, 720}) {
        startRun(1, profile, screen);
        enterFirstRoom();
    }
    eng::Input& input() { return run->scene().input(); }
    eng::Vec2 velocity() const { return p->node()->getComponent<eng::Rigidbody>()->velocity(); }
    void hold(std::initializer_list<eng::Key> keys) {
        input().releaseAll();
        for (eng::Key k : keys) input().keyDown(k);
    }
    // Put a finger down at a, then slide it to b.
    void slide(int id, eng::Vec2 a, eng::Vec2 b) {
        input().touchBegin(id, a);
        step();
        input().touchMove(id, a);
        step();
        input().touchMove(id, b);
        step();
    }
};

constexpr float kDiag = 300.0f / 1.414f * 2.0f;  // about 424.3

}  // namespace

TEST_F(Movement, KeysOnATallScreen) {
    start(eng::PlatformProfile::Desktop, {2560, 1440});
    using K = eng::Key;
    struct Case {
        std::initializer_list<K> keys;
        float vx, vy;
        bool left;
        bool walking;
    };
    const Case cases[] = {
        {{K::D}, 600, 0, false, true},
        {{K::D, K::W}, kDiag, kDiag, false, true},
        {{K::A}, -600, 0, true, true},
        {{K::D, K::A}, 600, 0, false, true},              // D wins over A
        {{K::W, K::S, K::D}, kDiag, kDiag, false, true},  // W wins over S, still diagonal
        {{K::S}, 0, -600, false, true},
        {{K::A, K::S}, -kDiag, -kDiag, true, true},
        {{}, 0, 0, true, false},  // standing keeps the last facing
    };
    for (const Case& c : cases) {
        hold(c.keys);
        step();
        SCOPED_TRACE(testing::Message() << "expect " << c.vx << "," << c.vy);
        EXPECT_NEAR(velocity().x, c.vx, 0.1f);
        EXPECT_NEAR(velocity().y, c.vy, 0.1f);
        EXPECT_EQ(p->playerNode->facingLeft(), c.left);
        EXPECT_EQ(p->walk, c.walking);
        EXPECT_EQ(p->walkAudio->volume(), c.walking ? fc->sc->effectVolume() : 0.0f);
        const std::string& frame = p->playerNode->getComponent<eng::Image>()->spriteName();
        EXPECT_EQ(frame.find(":walk") != std::string::npos, c.walking) << frame;
    }
}

TEST_F(Movement, PointerAimsTheMarkerWeaponAndLine) {
    start(eng::PlatformProfile::Desktop);
    struct Case {
        eng::Vec2 pointer;
        bool faceLeft;
    };
    const Case cases[] = {{{1000, 500}, false}, {{200, 150}, true}, {{640, 600}, true}};
    for (const Case& c : cases) {
        hold({c.faceLeft ? eng::Key::A : eng::Key::D});
        input().pointerMove(c.pointer);
        step();
        input().releaseAll();
        const eng::Vec2 marker = fc->hud().shotNode->worldPosition();
        EXPECT_NEAR(marker.x, c.pointer.x, 0.5f);
        EXPECT_NEAR(marker.y, c.pointer.y, 0.5f);
        const float expected = (marker - p->node()->worldPosition()).angle();
        EXPECT_NEAR(p->angel, expected, 0.5f);
        EXPECT_NEAR(p->line->rotation(), p->angel, 1e-3f);
        // On screen the weapon points at the marker whichever way the figure faces.
        EXPECT_NEAR(p->weaponAngle(), std::fmod(p->angel + 360.0f, 360.0f), 0.5f);
        EXPECT_EQ(p->playerNode->facingLeft(), c.faceLeft);
    }
}

TEST_F(Movement, AimStaysInsideTheArena) {
    start(eng::PlatformProfile::Desktop);
    struct Case {
        eng::Vec2 pointer;
        eng::Vec2 shotPos;
    };
    // The arena is 1280 × 600 and sits 60 units below the screen centre.
    const Case cases[] = {{{5000, 5000}, {640, 300}}, {{-50, -50}, {-640, -300}}, {{640, 420}, {0, 120}}};
    for (const Case& c : cases) {
        input().pointerMove(c.pointer);
        step();
        EXPECT_NEAR(p->shotPos.x, c.shotPos.x, 0.01f);
        EXPECT_NEAR(p->shotPos.y, c.shotPos.y, 0.01f);
        EXPECT_EQ(fc->hud().shotNode->anchoredPosition(), p->shotPos);
    }
}

TEST_F(Movement, LeftStickDeadZone) {
    start(eng::PlatformProfile::Phone);
    struct Case {
        eng::Vec2 knob;
        float vx, vy;
        bool left;
    };
    const Case cases[] = {
        {{8, 0}, 0, 0, false},     {{6, 6}, 0, 0, false},      {{11, 0}, 300, 0, false},
        {{-11, 0}, -300, 0, true}, {{0, -11}, 0, -300, false}, {{8, 8}, 212.13f, 212.13f, false},
    };
    int id = 0;
    for (const Case& c : cases) {
        const eng::Vec2 at{300, 300};
        slide(id, at, at + c.knob);
        SCOPED_TRACE(testing::Message() << "knob " << c.knob.x << "," << c.knob.y);
        EXPECT_TRUE(fc->hud().rocker1->activeSelf());
        EXPECT_NEAR(fc->hud().rocker1->worldPosition().x, at.x, 0.01f);
        EXPECT_NEAR(p->contentPosition.length(), c.knob.length(), 0.01f);
        EXPECT_NEAR(velocity().x, c.vx, 0.05f);
        EXPECT_NEAR(velocity().y, c.vy, 0.05f);
        if (c.vx != 0.0f) {
            EXPECT_EQ(p->playerNode->facingLeft(), c.left);
        }
        EXPECT_EQ(p->walk, c.vx != 0.0f || c.vy != 0.0f);
        input().touchEnd(id, at + c.knob);
        step();
        EXPECT_FALSE(fc->hud().rocker1->activeSelf());
        EXPECT_FALSE(p->pointLeftState);
        ++id;
    }
}

TEST_F(Movement, RightStickAimsAcrossTheArena) {
    start(eng::PlatformProfile::Phone);
    struct Case {
        eng::Vec2 knob;
        eng::Vec2 shotPos;
    };
    // A knob 200 units out aims at the edge of the 1280 × 600 arena; further is bounded.
    const Case cases[] = {{{100, -50}, {320, -75}}, {{400, 0}, {640, 0}}, {{0, 300}, {0, 300}}};
    int id = 0;
    for (const Case& c : cases) {
        const eng::Vec2 at{900, 300};
        slide(id, at, at + c.knob);
        EXPECT_TRUE(p->pointRightState);
        EXPECT_NEAR(p->shotPos.x, c.shotPos.x, 0.01f);
        EXPECT_NEAR(p->shotPos.y, c.shotPos.y, 0.01f);
        input().touchEnd(id, at + c.knob);
        step();
        EXPECT_FALSE(fc->hud().rocker2->activeSelf());
        ++id;
    }
}

TEST_F(Movement, FingerLeavingItsHalfReleasesBothSticks) {
    start(eng::PlatformProfile::Phone);
    slide(0, {300, 300}, {350, 300});
    input().touchBegin(1, {1000, 300});
    step();
    input().touchMove(1, {1000, 300});
    input().touchMove(0, {350, 300});
    step();
    ASSERT_TRUE(p->pointLeftState && p->pointRightState);
    EXPECT_NEAR(velocity().x, 300.0f, 0.05f);
    // 560 is past the line 100 pixels left of the centre (540).
    input().touchMove(0, {560, 300});
    step();
    EXPECT_FALSE(p->pointLeftState);
    EXPECT_FALSE(p->pointRightState);
    EXPECT_FALSE(fc->hud().rocker1->activeSelf());
    EXPECT_FALSE(fc->hud().rocker2->activeSelf());
    EXPECT_EQ(velocity(), (eng::Vec2{0, 0}));
}

TEST_F(Movement, LiftingTheFirstFingerHandsItsSideOver) {
    start(eng::PlatformProfile::Phone);
    slide(0, {300, 300}, {350, 300});
    input().touchBegin(1, {1000, 300});
    step();
    input().touchMove(1, {1000, 300});
    step();
    ASSERT_TRUE(p->touchleft[0]);
    ASSERT_FALSE(p->touchleft[1]);
    input().touchEnd(0, {350, 300});
    step();
    EXPECT_FALSE(p->pointLeftState);
    EXPECT_FALSE(p->touchleft[0]);
    EXPECT_EQ(velocity(), (eng::Vec2{0, 0}));
    // The remaining finger is touch 0 now and still aims.
    input().touchMove(1, {1100, 250});
    step();
    EXPECT_NEAR(p->shotPos.x, 320.0f, 0.01f);
    EXPECT_NEAR(p->shotPos.y, -75.0f, 0.01f);
}

TEST_F(Movement, SlowSnowMuteAndFire) {
    start(eng::PlatformProfile::Desktop);
    // Snow and a 3 s slow: a quarter of the speed, then half once the slow runs out.
    p->buildIceState = true;
    p->getEffect(HitEffect::Slow, 3.0f);
    step();
    EXPECT_FLOAT_EQ(p->trueMoveSpeed, 75.0f);
    step(eng::Scene::stepsFor(3.0));
    EXPECT_FLOAT_EQ(p->trueMoveSpeed, 150.0f);
    EXPECT_EQ(p->schJiansu, 0.0f);
    p->buildIceState = false;

    // A 1.5 s mute hides the marker and the line at once and shows them when it ends.
    fc->hud().shotNode->setActive(true);
    p->getEffect(HitEffect::Mute, 1.5f);
    EXPECT_FALSE(fc->hud().shotNode->activeSelf());
    EXPECT_FALSE(p->line->activeSelf());
    step(eng::Scene::stepsFor(1.4));
    EXPECT_TRUE(p->jiaoxieState);
    EXPECT_FALSE(p->line->activeSelf());
    step(eng::Scene::stepsFor(0.2));
    EXPECT_FALSE(p->jiaoxieState);
    EXPECT_TRUE(fc->hud().shotNode->activeSelf());
    EXPECT_TRUE(p->line->activeSelf());

    // 2.5 s in fire at 120 maximum: two ticks of 12.
    p->attr.bloodMax = 120;
    p->attr.bloodNow = 120;
    p->buildFireState = true;
    step(eng::Scene::stepsFor(2.5));
    EXPECT_EQ(p->attr.bloodNow, 96);
}

// A freeze (here the pause's) holds the creator: no walking, no aiming, no countdown; the
// freeze's owner starts the clock again only once no reason holds it.
TEST_F(Movement, FrozenTimeHoldsEverything) {
    start(eng::PlatformProfile::Desktop);
    p->getEffect(HitEffect::Slow, 2.0f);
    hold({eng::Key::D});
    input().pointerMove({1000, 500});
    step(2);
    Tools& tools = run->tools();
    tools.takeFreeze(FreezeReason::Pause);
    tools.takeFreeze(FreezeReason::Advert);
    EXPECT_EQ(run->scene().clock().timeScale(), 0.0f);
    step();
    const eng::Vec2 where = p->node()->worldPosition();
    const eng::Vec2 marker = fc->hud().shotNode->worldPosition();
    const float slow = p->schJiansu, since = p->sch;
    input().pointerMove({200, 150});
    step(30);
    EXPECT_EQ(p->node()->worldPosition(), where);
    EXPECT_EQ(fc->hud().shotNode->worldPosition(), marker);
    EXPECT_FALSE(p->walk);
    EXPECT_EQ(p->schJiansu, slow);
    EXPECT_EQ(p->sch, since);
    tools.releaseFreeze(FreezeReason::Pause);
    EXPECT_EQ(run->scene().clock().timeScale(), 0.0f);  // the advert still holds it
    tools.releaseFreeze(FreezeReason::Advert);
    EXPECT_EQ(run->scene().clock().timeScale(), 1.0f);
    input().pointerMove({1000, 500});
    step(10);
    EXPECT_GT(p->node()->worldPosition().x, where.x);
    EXPECT_TRUE(p->walk);
}

// Walking into every corner, the figure and its reload bar stay on the arena's floor, inside
// its frame.
TEST_F(Movement, TheFigureStaysInsideTheArena) {
    start(eng::PlatformProfile::Desktop);
    using K = eng::Key;
    const eng::Affine identity{};
    eng::Vec2 floorMin, floorMax;
    fc->battleBackNode->cornerBounds(identity, floorMin, floorMax);
    for (auto keys : {std::initializer_list<K>{K::A, K::S}, {K::D, K::S}, {K::D, K::W}, {K::A, K::W}}) {
        hold(keys);
        step(eng::Scene::stepsFor(4.0));
        for (const eng::Node* part : {p->playerNode.get(), p->node()->find("cdBar")}) {
            eng::Vec2 min, max;
            part->cornerBounds(identity, min, max);
            EXPECT_GE(min.x, floorMin.x) << part->name();
            EXPECT_GE(min.y, floorMin.y) << part->name();
            EXPECT_LE(max.x, floorMax.x) << part->name();
            EXPECT_LE(max.y, floorMax.y) << part->name();
        }
    }
}

TEST_F(Movement, APadsSticksWalkAndAimBesideTheKeysAndPointer) {
    start(eng::PlatformProfile::Desktop);
    input().padPlug(7);
    struct Case {
        eng::Vec2 leftStick;
        std::initializer_list<eng::Key> keys;
        float vx, vy;
    };
    const Case cases[] = {
        {{1, 0}, {}, 300, 0},              // pushed to the rim: the full walking speed
        {{0, -0.5f}, {}, 0, -300},         // half way still walks at full speed
        {{0.1f, 0.15f}, {}, 0, 0},         // a worn stick resting off centre stands still
        {{-1, 0}, {eng::Key::D}, 300, 0},  // the keys win over the stick
    };
    for (const Case& c : cases) {
        hold(c.keys);
        input().padAxis(7, eng::PadAxis::LeftX, c.leftStick.x);
        input().padAxis(7, eng::PadAxis::LeftY, c.leftStick.y);
        step();
        SCOPED_TRACE(testing::Message() << "stick " << c.leftStick.x << "," << c.leftStick.y);
        EXPECT_NEAR(velocity().x, c.vx, 0.1f);
        EXPECT_NEAR(velocity().y, c.vy, 0.1f);
    }
    hold({});
    input().padAxis(7, eng::PadAxis::LeftX, 0);
    input().padAxis(7, eng::PadAxis::LeftY, 0);

    // The right stick puts the marker a fixed distance from the creator, whatever its push.
    for (eng::Vec2 aim : {eng::Vec2{0, 1}, eng::Vec2{-0.5f, -0.5f}}) {
        input().padAxis(7, eng::PadAxis::RightX, aim.x);
        input().padAxis(7, eng::PadAxis::RightY, aim.y);
        step();
        const eng::Vec2 d = fc->hud().shotNode->worldPosition() - p->node()->worldPosition();
        EXPECT_NEAR(d.length(), 220.0f * run->scene().canvasScale(), 0.5f);
        EXPECT_NEAR(d.angle(), aim.angle(), 0.5f);
        EXPECT_NEAR(p->angel, aim.angle(), 0.5f);
    }
    // Let go, the aim stays where it was; the pointer takes it back once it moves.
    const eng::Vec2 kept = p->shotPos;
    input().padAxis(7, eng::PadAxis::RightX, 0);
    input().padAxis(7, eng::PadAxis::RightY, 0);
    step();
    step();
    EXPECT_EQ(p->shotPos, kept);
    input().pointerMove({1000, 500});
    step();
    EXPECT_NEAR(fc->hud().shotNode->worldPosition().x, 1000.0f, 0.5f);
    EXPECT_NEAR(fc->hud().shotNode->worldPosition().y, 500.0f, 0.5f);
}

// The walking keys are the ones the player bound in the settings: the old key walks no more.
TEST_F(Movement, ReboundKeysWalk) {
    start(eng::PlatformProfile::Desktop);
    KeyBindings* keys = run->scene().service<KeyBindings>();
    ASSERT_TRUE(keys);
    ASSERT_FALSE(keys->bind(KeyBindings::Action::Right, eng::Key::L));
    hold({eng::Key::L});
    step();
    EXPECT_NEAR(velocity().x, 300.0f, 0.1f);
    hold({eng::Key::D});
    step();
    EXPECT_NEAR(velocity().x, 0.0f, 0.1f);
}
