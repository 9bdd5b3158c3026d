/*
 * Tests coroutines that a component starts and the scene resumes. A routine runs inside
 * startRoutine up to its first wait; after that scene.advance(n) or step() drives it, 60 steps
 * making one second at normal speed. The small routines below report through pointers to the
 * test's locals, so each test can count resumptions and check when they happened. Together they
 * cover scaled, real-time, frame and physics waits, nesting, and the ways a routine ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "tests/engine/TestComponents.h"

using namespace eng;

namespace {

// POSIX has a wait() of its own; name ours.
using eng::wait;

// Adds no behaviour of its own; it is there to own routines, which need a component to start them.
class Host final : public ComponentOf<Host> {
public:
    static constexpr std::string_view kTypeName = "Host";
};

Routine ticker(std::vector<double>* stamps, Scene* scene, double every, int times) {
    for (int i = 0; i < times; ++i) {
        co_await wait(every);
        stamps->push_back(scene->clock().time());
    }
}

Routine child(std::vector<std::string>* log) {
    log->push_back("child begins");
    co_await wait(0.5);
    log->push_back("child ends");
}

Routine parentRoutine(std::vector<std::string>* log) {
    log->push_back("parent begins");
    // The child starts at once, and the parent goes on after the child has finished, not after its
    // first wait.
    co_await child(log);
    log->push_back("parent resumes");
}

Routine failing(int* reached) {
    co_await nextFrame();
    // Counted before the throw, so the test can see that the routine was resumed exactly once.
    ++*reached;
    throw std::runtime_error("boom");
}

// Has no end of its own, so it stops when its handle is stopped or its owner destroyed.
Routine counter(int* n) {
    for (;;) {
        co_await nextFrame();
        ++*n;
    }
}

Routine physicsCounter(int* n) {
    for (;;) {
        co_await nextPhysicsStep();
        ++*n;
    }
}

Routine realtime(bool* done) {
    co_await waitRealtime(0.5);
    *done = true;
}

}  // namespace

TEST(Routine, RunsAtOnceToItsFirstWaitThenWaitsInScaledTime) {
    Scene scene;
    Host* host = scene.createNode("host")->addComponent<Host>();
    std::vector<double> stamps;
    host->startRoutine(ticker(&stamps, &scene, 1.0, 2));
    // 59 steps are 59/60 of a second, just short of the wait; the next step completes it.
    scene.advance(59);
    EXPECT_TRUE(stamps.empty());
    scene.step();
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_NEAR(stamps[0], 1.0, 1e-6);

    // Frozen: no time passes, the routine holds.
    scene.clock().setTimeScale(0);
    scene.advance(200);
    EXPECT_EQ(stamps.size(), 1u);
    // Half speed: the next second of game time takes two seconds of steps.
    scene.clock().setTimeScale(0.5f);
    // At half speed a step adds 1/120 of a second, so 119 steps fall just short and the 120th ends
    // the wait.
    scene.advance(119);
    EXPECT_EQ(stamps.size(), 1u);
    scene.step();
    EXPECT_EQ(stamps.size(), 2u);
}

TEST(Routine, RealtimeWaitsRunWhileFrozen) {
    Scene scene;
    Host* host = scene.createNode("host")->addComponent<Host>();
    bool done = false;
    scene.clock().setTimeScale(0);
    host->startRoutine(realtime(&done));
    // 30 steps are the half second of real time, although game time stands still.
    scene.advance(30);
    EXPECT_TRUE(done);
}

TEST(Routine, AwaitingARoutineRunsItFirst) {
    Scene scene;
    Host* host = scene.createNode("host")->addComponent<Host>();
    std::vector<std::string> log;
    host->startRoutine(parentRoutine(&log));
    // Both lines are there before any step, since starting the parent runs straight on into the
    // child.
    EXPECT_EQ(log, (std::vector<std::string>{"parent begins", "child begins"}));
    scene.advance(30);
    EXPECT_EQ(log.back(), "parent resumes");
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST(Routine, DestroyingTheOwnerEndsItsRoutines) {
    Scene scene;
    Node* n = scene.createNode("host");
    Host* host = n->addComponent<Host>();
    int ticks = 0;
    host->startRoutine(counter(&ticks));
    scene.advance(3);
    EXPECT_EQ(ticks, 3);
    n->destroy();
    scene.advance(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(scene.routines().count(), 0u);
}

TEST(Routine, HandleStopsOneRoutine) {
    Scene scene;
    Host* host = scene.createNode("host")->addComponent<Host>();
    int a = 0, b = 0;
    RoutineHandle ha = host->startRoutine(counter(&a));
    host->startRoutine(counter(&b));
    scene.advance(2);
    host->stopRoutine(ha);
    EXPECT_FALSE(scene.routines().running(ha));
    scene.advance(2);
    EXPECT_EQ(a, 2);
    // Two ticks before the other routine was stopped and two after.
    EXPECT_EQ(b, 4);
}

TEST(Routine, AnErrorEndsOnlyThatRoutine) {
    Scene scene;
    Host* host = scene.createNode("host")->addComponent<Host>();
    // The thrown error is expected, so the log is silenced. The setting is static and is put back
    // before the checks, so that it does not carry over into later tests.
    Log::setQuiet(true);
    int reached = 0, ticks = 0;
    host->startRoutine(failing(&reached));
    host->startRoutine(counter(&ticks));
    scene.advance(3);
    Log::setQuiet(false);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(ticks, 3);
    // The routine that threw is gone from the scene, and the counter is the one left.
    EXPECT_EQ(scene.routines().count(), 1u);
}

TEST(Routine, PhysicsStepWaitsFollowThePhysicsSteps) {
    Scene scene;
    Host* host = scene.createNode("host")->addComponent<Host>();
    int steps = 0;
    host->startRoutine(physicsCounter(&steps));
    scene.advance(4);
    EXPECT_EQ(steps, 4);
    scene.clock().setTimeScale(0);
    scene.advance(4);
    // With time frozen no physics step is run, so the count stays where it was.
    EXPECT_EQ(steps, 4);
}
