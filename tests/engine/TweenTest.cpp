/*
 * Drives tweens and sequences through a real scene and checks the tweened values, callback times
 * and handle states at chosen frames. A test starts a tween through the manager, steps the scene,
 * then compares what the target now holds with a value worked out by hand. The expected numbers
 * rest on 60 steps to a second, so a 1 s tween begun at frame 0 ends at frame 60. Halfway points
 * are compared with a tolerance, while end values are mostly compared exactly, because a tween
 * must land on its end without rounding error. The later tests build sequences from the same
 * tweens and check order, looping, killing and dying targets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTargets.h"

using namespace eng;

namespace {

// Something with an alpha, a colour and a volume to drive; counts what it is told.
class Fader final : public ComponentOf<Fader>, public AlphaTarget, public ColorTarget, public VolumeTarget {
public:
    static constexpr std::string_view kTypeName = "Fader";
    float alpha = 1.0f;
    Color color = Color::white();
    float volume = 1.0f;
    int* writes = nullptr;  // outlives the fader, to prove nothing touched it late

    float tweenAlpha() const override { return alpha; }
    void setTweenAlpha(float a) override {
        alpha = a;
        touched();
    }
    Color tweenColor() const override { return color; }
    void setTweenColor(Color c) override {
        color = c;
        touched();
    }
    float tweenVolume() const override { return volume; }
    void setTweenVolume(float v) override {
        volume = v;
        touched();
    }

private:
    // Runs from the setters alone, so a test that assigns alpha directly does not raise the count.
    // That is how a test tells a write by a tween from its own.
    void touched() {
        if (writes) ++*writes;
    }
};

// A component with nothing a tween can drive.
class Plain final : public ComponentOf<Plain> {
public:
    static constexpr std::string_view kTypeName = "Plain";
};

// Compares the two parts separately, so a failure shows which axis is off.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// Collects the log's errors and keeps stderr quiet while it lives.
struct ErrorLog {
    std::vector<std::string> lines;
    ErrorLog() {
        Log::setQuiet(true);
        // The observer captures this object's address, so it must be removed before the object
        // dies. Only lines of Warn level or higher are kept, which lets tests count refusals
        // without seeing ordinary messages.
        Log::setObserver([this](Log::Level level, std::string_view line) {
            if (level >= Log::Level::Warn) lines.emplace_back(line);
        });
    }
    // Clears the observer instead of putting back an earlier one, so two of these must not be
    // alive at once: the first to die would stop the other from collecting.
    ~ErrorLog() {
        Log::setObserver({});
        Log::setQuiet(false);
    }
    // A copy would not be the object the observer writes to, yet its destructor would still remove
    // that observer.
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;
};

// Googletest builds a new fixture for each test, so every test starts with its own scene, one node
// and one fader.
class TweenTest : public ::testing::Test {
protected:
    // Must stay the first member: the initialisers below use it in declaration order, and it is
    // destroyed after them.
    Scene scene;
    TweenManager& tweens = scene.tweens();
    Node* node = scene.createNode("faded");
    Fader* fader = node->addComponent<Fader>();

    // Step the scene until its clock shows this frame.
    void stepTo(uint64_t frame) {
        while (scene.clock().frame() < frame) scene.step();
    }
    Fader* newFader(const std::string& name) { return scene.createNode(name)->addComponent<Fader>(); }
};

}  // namespace

// Checks a plain fade from 1 to 0 frame by frame, including that it counts as live until its last
// step and is gone straight after.
TEST_F(TweenTest, FadeMovesEveryStepFromItsStartAndLandsExactlyOnTheEnd) {
    uint64_t completedAt = 0;
    tweens.fadeAlpha(*fader, 0.0f, 1.0f).onComplete([&] { completedAt = scene.clock().frame(); });
    struct Case {
        uint64_t frame;
        float alpha;
    };
    // Over 60 frames alpha loses 1/60 a frame: 59/60 after the first, 0.75 after 15, and 1/60 at
    // frame 59. Frame 0 shows that starting the tween does not move the value by itself.
    const Case cases[] = {{0, 1.0f}, {1, 59.0f / 60}, {15, 0.75f}, {30, 0.5f}, {45, 0.25f}, {59, 1.0f / 60}};
    for (const Case& c : cases) {
        stepTo(c.frame);
        EXPECT_NEAR(fader->alpha, c.alpha, 1e-5f) << "frame " << c.frame;
        EXPECT_EQ(tweens.count(), 1u);
    }
    stepTo(60);
    EXPECT_EQ(fader->alpha, 0.0f);
    EXPECT_EQ(completedAt, 60u);
    EXPECT_EQ(tweens.count(), 0u);
    // A value set by hand must survive further steps, which would fail if the finished tween still
    // wrote its end value.
    fader->alpha = 0.3f;
    scene.advance(10);
    EXPECT_EQ(fader->alpha, 0.3f);  // a finished tween lets go
}

TEST_F(TweenTest, ColourVolumeAndNodeTweensReachTheirEnds) {
    Node* parent = scene.createNode("parent");
    // The offset and scale make local and world positions differ for the children, so a world move
    // that wrote its end as a local position would miss its mark.
    parent->setAnchoredPosition({100, 0});
    parent->setScale(2);
    Node* moved = parent->createChild("moved");
    Node* flown = parent->createChild("flown");
    const Vec2 flightStart = flown->worldPosition();
    const Color tint = Color::fromBytes(10, 20, 30, 40);

    tweens.fadeColor(*fader, tint, 1.0f);
    // The cast hides the concrete type, so this call goes through the overload that takes a
    // component pointer, where the other calls name their target directly.
    tweens.fadeVolume(static_cast<Component*>(fader), 0.0f, 1.0f);
    tweens.moveLocal(*moved, {50, -30}, 1.0f);
    tweens.moveWorld(*flown, {10, 20}, 1.0f);
    tweens.scaleTo(*moved, 3.0f, 1.0f);
    EXPECT_EQ(tweens.count(), 5u);

    stepTo(30);
    // Green runs from 1 to 20/255, so halfway it is the mean of the two. Scale runs from 1 to 3
    // and must read 2 at the same frame.
    EXPECT_NEAR(fader->color.g, (1.0f + 20.0f / 255) / 2, 1e-5f);
    EXPECT_NEAR(fader->volume, 0.5f, 1e-5f);
    expectNear(moved->anchoredPosition(), {25, -15});
    expectNear(flown->worldPosition(), (flightStart + Vec2{10, 20}) * 0.5f);  // a straight line on screen
    expectNear(moved->scale(), {2, 2});

    stepTo(60);
    EXPECT_EQ(fader->color, tint);
    EXPECT_EQ(fader->volume, 0.0f);
    EXPECT_EQ(moved->anchoredPosition(), Vec2(50, -30));
    expectNear(flown->worldPosition(), {10, 20});
    EXPECT_EQ(moved->scale(), Vec2(3, 3));
    EXPECT_EQ(tweens.count(), 0u);
}

// Checks a tween built from a getter and a setter only: rotation goes from 0 to 90 in 30 frames
// and so must read 45 at frame 15.
TEST_F(TweenTest, GenericTweensDriveAnyPropertyThroughGetterAndSetter) {
    tweens.to(
        *node, [n = node] { return n->rotation(); }, [n = node](float r) { n->setRotation(r); }, 90.0f, 0.5f);
    stepTo(15);
    EXPECT_NEAR(node->rotation(), 45.0f, 1e-4f);
    stepTo(30);
    EXPECT_EQ(node->rotation(), 90.0f);
}

// The 0.5 s delay covers frames 0 to 30, and the 1 s fade then runs to frame 90. Starting from the
// 0.5 set during the wait, alpha is halfway to 1 at frame 60, which gives 0.75. Had the start been
// read at creation, it would be 0.5 there.
TEST_F(TweenTest, DelayHoldsTheTweenAndItsStartIsReadWhenTheDelayEnds) {
    int writes = 0;
    fader->writes = &writes;
    fader->alpha = 0.0f;
    tweens.fadeAlpha(*fader, 1.0f, 1.0f).delay(0.5f);
    stepTo(10);
    fader->alpha = 0.5f;  // changed by the game while the tween waits
    stepTo(29);
    // The assignment above does not pass through the setter, so zero means the waiting tween has
    // not written even its start value.
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(fader->alpha, 0.5f);
    stepTo(60);
    EXPECT_NEAR(fader->alpha, 0.75f, 1e-5f);
    stepTo(89);
    EXPECT_LT(fader->alpha, 1.0f);
    stepTo(90);
    EXPECT_EQ(fader->alpha, 1.0f);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, EasesHaveExactEndsAndTheirShapeBetween) {
    struct Case {
        Ease ease;
        float half;
    };
    // Each entry gives the eased value at half time. InBack dips below 0 and OutBack passes 1, so
    // neither the ease nor the tween may clamp to the range: with an end of 10, InBack must bring
    // alpha to about -0.877.
    const Case cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},     {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f},    {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f},   {Ease::InSine, 0.292893f},
        {Ease::OutSine, 0.707107f}, {Ease::InOutSine, 0.5f},  {Ease::InBack, -0.087698f}, {Ease::OutBack, 1.087698f},
        {Ease::InOutBack, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_EQ(easeValue(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(easeValue(c.ease, 1.0f), 1.0f);
        EXPECT_NEAR(easeValue(c.ease, 0.5f), c.half, 1e-5f);
        // A tween with that ease passes through the same point and still lands on its end.
        Fader* f = newFader("eased");
        f->alpha = 0.0f;
        tweens.fadeAlpha(*f, 10.0f, 1.0f).ease(c.ease);
        // The cases share one scene whose clock keeps running, so time is counted from each
        // tween's start with advance instead of by absolute frame.
        scene.advance(30);
        EXPECT_NEAR(f->alpha, 10.0f * c.half, 1e-3f);
        scene.advance(30);
        EXPECT_EQ(f->alpha, 10.0f);
    }
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForthAndEndlessOnesNeverEnd) {
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<std::pair<uint64_t, float>> alphaAt;  // at frame, alpha
        bool aliveAfter;
    };
    // A cycle lasts 60 frames. On a cycle boundary a restarting loop already shows the start of
    // the next cycle, so alpha is 0 at frame 60, but the final boundary keeps the end value. A
    // yoyo with an even number of loops finishes at its start, and one with an odd number at its
    // end. Frame 630 is ten cycles and a half, hence 0.5.
    const Case cases[] = {
        {"restart twice", 2, LoopType::Restart, {{30, 0.5f}, {60, 0.0f}, {90, 0.5f}, {120, 1.0f}}, false},
        {"yoyo twice", 2, LoopType::Yoyo, {{30, 0.5f}, {60, 1.0f}, {90, 0.5f}, {120, 0.0f}}, false},
        {"yoyo three times", 3, LoopType::Yoyo, {{90, 0.5f}, {150, 0.5f}, {180, 1.0f}}, false},
        {"endless yoyo",
         -1,
         LoopType::Yoyo,
         {{60, 1.0f}, {90, 0.5f}, {120, 0.0f}, {630, 0.5f}, {660, 1.0f}, {690, 0.5f}},
         true},
        {"endless restart", -1, LoopType::Restart, {{45, 0.75f}, {615, 0.25f}, {1200, 0.0f}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A scene per case puts the clock back at frame 0, which the absolute frames in the table
        // need.
        Scene s;
        Fader* f = s.createNode("pulse")->addComponent<Fader>();
        f->alpha = 0.0f;
        TweenHandle h = s.tweens().fadeAlpha(*f, 1.0f, 1.0f).loops(c.loops, c.type);
        for (auto [frame, alpha] : c.alphaAt) {
            while (s.clock().frame() < frame) s.step();
            EXPECT_NEAR(f->alpha, alpha, 1e-4f) << "frame " << frame;
        }
        EXPECT_EQ(h.alive(), c.aliveAfter);
        if (!c.aliveAfter) {
            EXPECT_EQ(f->alpha, c.alphaAt.back().second);  // the last step is exact
        }
    }
}

// The scaled fade does 30 frames, stands still from frame 30 to 200, then needs its other 30 and
// completes at 230. The unscaled one ignores the freeze and completes at 60. Frames must go on
// counting at time scale zero, or stepTo would never return.
TEST_F(TweenTest, TimeScaleZeroFreezesScaledTweensWhileUnscaledOnesRun) {
    Fader* menu = newFader("menu");
    menu->alpha = 0.0f;
    uint64_t gameDoneAt = 0;
    uint64_t menuDoneAt = 0;
    tweens.fadeAlpha(*fader, 0.0f, 1.0f).onComplete([&] { gameDoneAt = scene.clock().frame(); });
    tweens.fadeAlpha(*menu, 1.0f, 1.0f).unscaled().onComplete([&] { menuDoneAt = scene.clock().frame(); });
    stepTo(30);
    scene.clock().setTimeScale(0.0f);
    stepTo(45);
    EXPECT_NEAR(fader->alpha, 0.5f, 1e-5f);
    EXPECT_NEAR(menu->alpha, 0.75f, 1e-5f);
    stepTo(200);
    EXPECT_NEAR(fader->alpha, 0.5f, 1e-5f);
    EXPECT_EQ(menu->alpha, 1.0f);
    EXPECT_EQ(menuDoneAt, 60u);
    EXPECT_EQ(gameDoneAt, 0u);
    scene.clock().setTimeScale(1.0f);
    stepTo(230);
    EXPECT_EQ(fader->alpha, 0.0f);
    EXPECT_EQ(gameDoneAt, 230u);
}

// Paused time is not made up later: 30 frames run, 60 are held, and the remaining 30 run after
// play, so the fade ends at frame 120 and not before.
TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
    TweenHandle h = tweens.fadeAlpha(*fader, 0.0f, 1.0f);
    stepTo(30);
    h.pause();
    EXPECT_FALSE(h.isPlaying());
    stepTo(90);
    EXPECT_NEAR(fader->alpha, 0.5f, 1e-5f);
    h.play();
    EXPECT_TRUE(h.isPlaying());
    stepTo(119);
    EXPECT_GT(fader->alpha, 0.0f);
    stepTo(120);
    EXPECT_EQ(fader->alpha, 0.0f);
}

TEST_F(TweenTest, KillStopsQuietlyOrCompletesFirst) {
    struct Case {
        bool complete;
        float alphaAfter;
        int completions;
    };
    // Killed halfway, the tween either leaves alpha at 0.5 with no callback, or jumps to its end
    // value and calls back once.
    for (const Case& c : {Case{false, 0.5f, 0}, Case{true, 0.0f, 1}}) {
        SCOPED_TRACE(c.complete);
        Fader* f = newFader("killed");
        int completions = 0;
        TweenHandle h = tweens.fadeAlpha(*f, 0.0f, 1.0f).onComplete([&] { ++completions; });
        // Handles refer to a shared tween, so killing it through one must show in the other.
        TweenHandle copy = h;
        scene.advance(30);
        h.kill(c.complete);
        EXPECT_NEAR(f->alpha, c.alphaAfter, 1e-5f);
        EXPECT_EQ(completions, c.completions);
        EXPECT_FALSE(copy.alive());
        EXPECT_EQ(tweens.count(), 0u);
        // The hand-set value must hold for longer than the tween had left to run, proving that
        // nothing goes on writing after the kill.
        f->alpha = 0.7f;
        scene.advance(60);
        EXPECT_EQ(f->alpha, 0.7f);
        h.kill(true);  // killing again does nothing
        EXPECT_EQ(completions, c.completions);
    }
}

// Killing with completion must also work while the delay is still running: no step is made here,
// yet the end value and the callback must both arrive before kill returns.
TEST_F(TweenTest, CompletingADelayedTweenReadsItsStartAndLandsOnItsEnd) {
    fader->alpha = 0.25f;
    bool done = false;
    tweens.fadeAlpha(*fader, 1.0f, 1.0f).delay(2.0f).onComplete([&] { done = true; }).kill(true);
    EXPECT_EQ(fader->alpha, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, DeadAndEmptyHandlesAreSafeAndDoNothing) {
    TweenHandle empty;
    // Lasts 6 frames, so the 10 steps below finish it and leave the handle dead.
    TweenHandle finished = tweens.fadeAlpha(*fader, 0.0f, 0.1f);
    scene.advance(10);
    for (TweenHandle* h : {&empty, &finished}) {
        EXPECT_FALSE(h->alive());
        EXPECT_FALSE(*h);
        EXPECT_FALSE(h->isPlaying());
        // Every call in the chain must accept a dead handle and still return something the next
        // call can use. The callback fails the test if it is ever run, even by the completing kill
        // at the end.
        h->delay(1).ease(Ease::OutBack).loops(-1).unscaled().onComplete([] { FAIL(); }).pause().play().kill(true);
    }
    // Equality does not remember which tween a handle once had: a finished one compares equal to
    // one that never had any.
    EXPECT_TRUE(empty == finished);
    EXPECT_EQ(tweens.count(), 0u);

    // A handle outliving its whole scene.
    TweenHandle orphan;
    {
        Scene gone;
        Fader* f = gone.createNode("f")->addComponent<Fader>();
        orphan = gone.tweens().fadeAlpha(*f, 0.0f, 1.0f);
        EXPECT_TRUE(orphan.alive());
    }
    // The scene has been destroyed by now, so the handle must find out that its tween is dead
    // without reaching into that scene.
    EXPECT_FALSE(orphan.alive());
    orphan.delay(1).kill(true);
}

TEST_F(TweenTest, TargetBeingDestroyedStopsItsTweensWithoutTouchingIt) {
    int writes = 0;
    fader->writes = &writes;
    Node* child = node->createChild("child");
    // Empties itself when the fader is deleted, so the check below shows that the target really
    // went away and was not just left unwritten.
    Ref<Fader> ref = fader;
    tweens.fadeAlpha(*fader, 0.0f, 1.0f).onComplete([] { FAIL() << "a dead target's tween completed"; });
    tweens.moveLocal(*child, {100, 0}, 1.0f);
    stepTo(30);
    // Taken before the destroy, so even a single write during the step in which the node dies
    // would be noticed.
    const int before = writes;
    node->destroy();  // takes the child with it
    scene.step();     // the tweens see the nodes dying before they are deleted
    EXPECT_EQ(writes, before);
    EXPECT_FALSE(ref);
    EXPECT_EQ(tweens.count(), 0u);
    scene.advance(60);
}

TEST_F(TweenTest, TargetDeletedMidTweenDiesQuietly) {
    // A removed component is deleted at the end of its step; the tween finds it gone.
    int writes = 0;
    fader->writes = &writes;
    tweens.fadeColor(fader, Color::black(), 1.0f);
    stepTo(30);
    node->removeComponent(fader);
    scene.step();
    scene.step();
    EXPECT_EQ(tweens.count(), 0u);
    // Thirty writes come from the steps before the removal. One more is allowed, since the
    // component still exists during the step that deletes it.
    EXPECT_LE(writes, 31);
}

TEST_F(TweenTest, KillTweensOfEndsOnlyThatTargetsTweens) {
    Fader* other = newFader("other");
    tweens.fadeAlpha(*fader, 0.0f, 1.0f);
    tweens.fadeColor(*fader, Color::black(), 1.0f);
    tweens.fadeAlpha(*other, 0.0f, 1.0f);
    scene.advance(30);
    // The result is the number of tweens ended. Passing true completes them, so alpha and colour
    // jump to their ends while the other fader's tween stays alive at its halfway value.
    EXPECT_EQ(tweens.killTweensOf(*fader, true), 2u);
    EXPECT_EQ(fader->alpha, 0.0f);
    EXPECT_EQ(fader->color, Color::black());
    EXPECT_EQ(tweens.count(), 1u);
    EXPECT_NEAR(other->alpha, 0.5f, 1e-5f);
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOnTheSameProperty) {
    // The callback runs later, from inside a step, so it holds plain pointers to the manager and
    // the fader, both of which outlast the tween.
    TweenManager* tm = &tweens;
    Fader* f = fader;
    tweens.fadeAlpha(*fader, 0.0f, 1.0f).onComplete([tm, f] { tm->fadeAlpha(*f, 1.0f, 1.0f); });
    stepTo(60);
    EXPECT_EQ(fader->alpha, 0.0f);  // the new tween starts from here and moves from the next step
    EXPECT_EQ(tweens.count(), 1u);
    stepTo(90);
    EXPECT_NEAR(fader->alpha, 0.5f, 1e-5f);
    stepTo(120);
    EXPECT_EQ(fader->alpha, 1.0f);
}

TEST_F(TweenTest, TargetsThatCannotBeTweenedAreRefused) {
    ErrorLog log;
    Plain* plain = node->addComponent<Plain>();
    // A refused request returns a dead handle and logs one line, so callers can chain on the
    // result without checking it first.
    EXPECT_FALSE(tweens.fadeAlpha(plain, 0.0f, 1.0f).alive());
    // The cast gives the null pointer a type, as a bare nullptr would not say which kind of target
    // is meant.
    EXPECT_FALSE(tweens.fadeVolume(static_cast<Component*>(nullptr), 0.0f, 1.0f).alive());
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(tweens.count(), 0u);
}

// Sequences.

TEST_F(TweenTest, SequenceTimelinePlaysAppendsAndIntervalsInTurn) {
    // Wait 1 s, fade in over 0.5 s, hold 4 s, fade out over 0.5 s.
    fader->alpha = 0.0f;
    uint64_t doneAt = 0;
    SequenceHandle seq = tweens.sequence(*node);
    seq.appendInterval(1.0f)
        .append(tweens.fadeAlpha(*fader, 1.0f, 0.5f))
        .appendInterval(4.0f)
        .append(tweens.fadeAlpha(*fader, 0.0f, 0.5f))
        .onComplete([&] { doneAt = scene.clock().frame(); });
    // The parts add up to 1 + 0.5 + 4 + 0.5 s, which is 360 frames: fade in from 60 to 90, hold to
    // 330, fade out to 360. The count below is the sequence plus its two tweens, as intervals are
    // not tweens.
    EXPECT_FLOAT_EQ(seq.duration(), 6.0f);
    EXPECT_EQ(tweens.count(), 3u);
    struct Case {
        uint64_t frame;
        float alpha;
    };
    for (const Case& c : {Case{60, 0.0f}, Case{75, 0.5f}, Case{90, 1.0f}, Case{200, 1.0f}}) {
        stepTo(c.frame);
        EXPECT_NEAR(fader->alpha, c.alpha, 1e-4f) << "frame " << c.frame;
    }
    fader->alpha = 0.8f;  // the second fade reads its start when the timeline reaches it
    stepTo(345);
    // Frame 345 is the middle of the second fade. From the 0.8 set by hand that gives 0.4, where a
    // start remembered from the first fade would give 0.5.
    EXPECT_NEAR(fader->alpha, 0.4f, 1e-4f);
    stepTo(359);
    EXPECT_GT(fader->alpha, 0.0f);
    stepTo(360);
    EXPECT_EQ(fader->alpha, 0.0f);
    EXPECT_EQ(doneAt, 360u);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, SequenceJoinsInsertsAndCallsBackOnTime) {
    std::vector<std::pair<std::string, uint64_t>> calls;
    // Builds a callback that records its name and the frame it ran in. The name pointer is
    // captured by value because the parameter is gone by the time the callback runs.
    auto note = [&](const char* what) {
        return [&calls, what, this] { calls.emplace_back(what, scene.clock().frame()); };
    };
    SequenceHandle seq = tweens.sequence(*node);
    // Join starts the fade together with the move before it. Insert and insertCallback take a time
    // from the start of the sequence and do not lengthen it here: the scale runs from 0.5 to 1 s,
    // inside the 1.5 s made by the appended parts.
    seq.append(tweens.moveLocal(*node, {100, 0}, 1.0f))
        .join(tweens.fadeAlpha(*fader, 0.0f, 1.0f))
        .appendCallback(note("moved"))
        .appendInterval(0.5f)
        .appendCallback(note("rested"))
        .insertCallback(0.25f, note("quarter"))
        .insert(0.5f, tweens.scaleTo(*node, 2.0f, 0.5f));
    EXPECT_FLOAT_EQ(seq.duration(), 1.5f);
    stepTo(30);
    expectNear(node->anchoredPosition(), {50, 0});
    EXPECT_NEAR(fader->alpha, 0.5f, 1e-4f);
    expectNear(node->scale(), {1, 1});
    stepTo(45);
    expectNear(node->scale(), {1.5f, 1.5f});
    stepTo(60);
    EXPECT_EQ(node->anchoredPosition(), Vec2(100, 0));
    EXPECT_EQ(fader->alpha, 0.0f);
    EXPECT_EQ(node->scale(), Vec2(2, 2));
    stepTo(100);
    // Calls come in timeline order, not in the order they were added: the inserted one at 0.25 s
    // is frame 15, ahead of those at 60 and 90.
    const std::vector<std::pair<std::string, uint64_t>> expected = {{"quarter", 15}, {"moved", 60}, {"rested", 90}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(seq.alive());
}

TEST_F(TweenTest, SequenceLoopsRestartOrGoBackAndForth) {
    // Move x from 0 to 100 over 1 s, then rest 0.5 s: a cycle of 1.5 s.
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        std::vector<std::pair<uint64_t, float>> xAt;
        bool aliveAfter;
        int cyclesCalledBack;
    };
    // A cycle is 90 frames with the callback at frame 60 of it. The yoyo's second cycle runs
    // backwards, resting from 90 to 120 and then moving back to 0, and its callback is not
    // repeated on the way. In the endless case frame 300 is three cycles and 30 frames, giving 50,
    // and the callback has run at 60, 150 and so on up to 600, seven times.
    const Case cases[] = {
        {"restart twice", 2, LoopType::Restart, {{30, 50}, {60, 100}, {89, 100}, {120, 50}, {180, 100}}, false, 2},
        {"yoyo twice", 2, LoopType::Yoyo, {{30, 50}, {60, 100}, {90, 100}, {120, 100}, {150, 50}, {180, 0}}, false, 1},
        {"endless restart", -1, LoopType::Restart, {{300, 50}, {600, 100}, {630, 0}, {660, 50}}, true, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Node* n = s.createNode("mover");
        int cycles = 0;
        SequenceHandle seq = s.tweens().sequence(*n);
        seq.append(s.tweens().moveLocal(*n, {100, 0}, 1.0f))
            .appendCallback([&] { ++cycles; })
            .appendInterval(0.5f)
            .loops(c.loops, c.type);
        for (auto [frame, x] : c.xAt) {
            while (s.clock().frame() < frame) s.step();
            EXPECT_NEAR(n->anchoredPosition().x, x, 1e-3f) << "frame " << frame;
        }
        EXPECT_EQ(seq.alive(), c.aliveAfter);
        EXPECT_EQ(cycles, c.cyclesCalledBack);
    }
}

TEST_F(TweenTest, EndlessPulseSequenceRunsOnAndOn) {
    // Fade to 0 over 2 s and back to 1 over 2 s, for ever.
    int cycles = 0;
    SequenceHandle seq = tweens.sequence(*node);
    seq.append(tweens.fadeAlpha(*fader, 0.0f, 2.0f))
        .append(tweens.fadeAlpha(*fader, 1.0f, 2.0f))
        .appendCallback([&] { ++cycles; })
        .loops(-1);
    struct Case {
        uint64_t frame;
        float alpha;
    };
    // A cycle is 240 frames. Frame 2550 is ten cycles and 150 frames, which is 30 frames into the
    // second fade of 120, hence 0.25. A large frame number shows that error does not build up over
    // the loops.
    for (const Case& c : {Case{60, 0.5f}, Case{120, 0.0f}, Case{180, 0.5f}, Case{240, 1.0f}, Case{300, 0.5f},
                          Case{2400 + 150, 0.25f}}) {
        stepTo(c.frame);
        EXPECT_NEAR(fader->alpha, c.alpha, 1e-4f) << "frame " << c.frame;
    }
    EXPECT_EQ(cycles, 10);
    EXPECT_TRUE(seq.alive());
    EXPECT_EQ(tweens.count(), 3u);
    // Killing the sequence ends the tweens inside it too, so the count drops from three to zero.
    seq.kill();
    EXPECT_EQ(tweens.count(), 0u);
}

// The kill comes halfway through the first tween. Without completion the node stays at 50 and the
// fade never begins. With it, the rest of the timeline runs at once in order, and onComplete comes
// after the last callback.
TEST_F(TweenTest, KillingASequenceStopsItOrRunsItToItsEnd) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Node* n = scene.createNode("n");
        Fader* f = n->addComponent<Fader>();
        std::vector<std::string> calls;
        SequenceHandle seq = tweens.sequence(*n);
        seq.append(tweens.moveLocal(*n, {100, 0}, 1.0f))
            .appendCallback([&] { calls.push_back("moved"); })
            .append(tweens.fadeAlpha(*f, 0.0f, 1.0f))
            .appendCallback([&] { calls.push_back("faded"); })
            .onComplete([&] { calls.push_back("done"); });
        scene.advance(30);
        seq.kill(complete);
        EXPECT_EQ(tweens.count(), 0u);
        if (complete) {
            EXPECT_EQ(n->anchoredPosition(), Vec2(100, 0));
            EXPECT_EQ(f->alpha, 0.0f);
            EXPECT_EQ(calls, (std::vector<std::string>{"moved", "faded", "done"}));
        } else {
            expectNear(n->anchoredPosition(), {50, 0});
            EXPECT_EQ(f->alpha, 1.0f);
            EXPECT_TRUE(calls.empty());
        }
        scene.advance(120);
        EXPECT_EQ(calls.size(), complete ? 3u : 0u);
    }
}

// A tween whose target has died must not stop the sequence that holds it: the later move and
// callback still happen by frame 120. The sequence's own target is different, as its death ends
// the whole timeline.
TEST_F(TweenTest, SequenceOutlivesATweenWhoseTargetDiesButNotItsOwnTarget) {
    Node* owner = scene.createNode("owner");
    Node* doomed = scene.createNode("doomed");
    Fader* f = doomed->addComponent<Fader>();
    int writes = 0;
    f->writes = &writes;
    bool reachedEnd = false;
    tweens.sequence(*owner)
        .append(tweens.fadeAlpha(*f, 0.0f, 1.0f))
        .append(tweens.moveLocal(*owner, {10, 0}, 1.0f))
        .appendCallback([&] { reachedEnd = true; });
    stepTo(30);
    const int before = writes;
    doomed->destroy();
    stepTo(120);
    EXPECT_EQ(writes, before);
    EXPECT_TRUE(reachedEnd);
    EXPECT_EQ(owner->anchoredPosition(), Vec2(10, 0));

    // Now the sequence's own target goes: everything in it ends, nothing further is called.
    Node* holder = scene.createNode("holder");
    int calls = 0;
    tweens.sequence(*holder).append(tweens.moveLocal(*holder, {10, 0}, 1.0f)).appendCallback([&] { ++calls; });
    stepTo(150);
    holder->destroy();
    stepTo(300);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, SequenceCallbacksMayKillDestroyAndBuildSafely) {
    // A callback that kills its own sequence: nothing after it runs.
    int after = 0;
    SequenceHandle selfKill = tweens.sequence(*node);
    // This sequence and the next one reach their callbacks in the same step, at frame 30, so the
    // manager must cope with a kill, a destroy and many new tweens during a single update.
    selfKill.appendInterval(0.5f)
        .appendCallback([&selfKill] { selfKill.kill(); })
        .appendCallback([&] { ++after; })
        .append(tweens.fadeAlpha(*fader, 0.0f, 1.0f));
    // A callback that destroys the target of the sequence's next tween and starts new tweens.
    Node* other = scene.createNode("other");
    Fader* f = other->addComponent<Fader>();
    TweenManager* tm = &tweens;
    Fader* keep = newFader("keep");
    tweens.sequence(*node)
        .appendInterval(0.5f)
        .appendCallback([other, tm, keep] {
            other->destroy();
            for (int i = 0; i < 200; ++i) tm->fadeAlpha(*keep, 0.0f, 1.0f);  // grows the pool mid-step
        })
        .append(tweens.fadeAlpha(*f, 0.0f, 1.0f));
    // Long enough for the 200 fades begun at frame 30 to finish at frame 90, so a count above zero
    // would mean that something was left behind.
    scene.advance(200);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(fader->alpha, 1.0f);
    EXPECT_EQ(keep->alpha, 0.0f);
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, SequencesRefuseWhatTheyCannotHold) {
    ErrorLog log;
    Scene elsewhere;
    Fader* foreign = elsewhere.createNode("f")->addComponent<Fader>();
    TweenHandle tween = tweens.fadeAlpha(*fader, 0.0f, 1.0f);
    SequenceHandle first = tweens.sequence(*node);
    SequenceHandle second = tweens.sequence(*node);
    // The accepted append. It puts the tween into the first sequence, which is why the next line
    // must be refused.
    first.append(tween);
    second.append(tween);                                         // already in a sequence
    second.append(first);                                         // sequences do not nest
    second.append(elsewhere.tweens().fadeAlpha(*foreign, 0, 1));  // another scene's tween
    EXPECT_EQ(log.lines.size(), 3u);
    // Refusals leave both timelines as they were: the first keeps its one tween of 1 s, and the
    // second holds nothing.
    EXPECT_FLOAT_EQ(first.duration(), 1.0f);
    EXPECT_FLOAT_EQ(second.duration(), 0.0f);
}

TEST_F(TweenTest, UnscaledSequenceRunsUnderAFrozenGame) {
    scene.clock().setTimeScale(0.0f);
    bool shown = false;
    // Only the sequence is marked unscaled, yet the tween inside must follow it, so the sequence's
    // setting decides how its parts run. Thirty steps are just enough for the 0.5 s fade.
    tweens.sequence(*node)
        .append(tweens.fadeAlpha(*fader, 0.0f, 0.5f))
        .appendCallback([&] { shown = true; })
        .unscaled();
    // The control case: without unscaled, the same kind of sequence must stay alive at its start
    // while the time scale is zero.
    SequenceHandle frozen = tweens.sequence(*node);
    frozen.append(tweens.moveLocal(*node, {10, 0}, 0.5f));
    scene.advance(30);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fader->alpha, 0.0f);
    EXPECT_EQ(node->anchoredPosition(), Vec2(0, 0));
    EXPECT_TRUE(frozen.alive());
}
