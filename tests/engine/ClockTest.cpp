/*
 * Checks that timing built on a fixed step of 1/60 second ends on the exact step, even when the
 * time scale slows or speeds up game time. stepsAt turns steps of game time into the number of
 * steps that must run at a scale, and the tests hold the clock, float timers, routine waits and
 * tweens to that number. Volley and stampAfter record the clock's frame inside a running scene, so
 * a timer one step early or late shows up as a wrong number. The last test covers the conversion
 * from seconds to steps without running a scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"

using namespace eng;

namespace {

using eng::wait;

// The time scales the game runs at: normal, slowed, sped up, and a non-binary one.
const float kScales[] = {1.0f, 0.5f, 0.25f, 2.0f, 0.75f};

// Steps at this scale for a whole number of steps of game time, or 0 if it is no whole count.
int stepsAt(float scale, int gameSteps) {
    // 60 steps of game time take 120 steps at 0.5 and 80 at 0.75, while 1 step at 0.75 would take
    // 1.33 and gives 0. Callers must treat 0 as a case to skip, not as a time that is over at
    // once.
    const double steps = gameSteps / static_cast<double>(scale);
    return steps == std::floor(steps) ? static_cast<int>(steps) : 0;
}

// A player-style timer: checks first, then adds the frame's dt; counts the steps between fires.
class Volley final : public ComponentOf<Volley> {
public:
    static constexpr std::string_view kTypeName = "Volley";
    float period = 1.0f;
    float sch = 0.0f;
    std::vector<uint64_t> fired;

    void update(float dt) override {
        // The check precedes the add, so at scale 1 updates 1 to 60 fill the second and update 61
        // fires. That update also adds its own dt after the reset, which makes the next fire come
        // 60 updates later and not 61.
        if (sch >= period) {
            sch = 0.0f;
            fired.push_back(scene()->clock().frame());
        }
        sch += dt;
    }
};

class Host final : public ComponentOf<Host> {
public:
    static constexpr std::string_view kTypeName = "Host";
};

// The routine writes through the pointers when it resumes, so the scene and the stamp must outlive
// it.
Routine stampAfter(double seconds, Scene* scene, uint64_t* at) {
    co_await wait(seconds);
    *at = scene->clock().frame();
}

}  // namespace

TEST(Clock, GameTimeIsAWholeCountOfStepsAtEveryScale) {
    for (float scale : kScales) {
        Clock clock;
        clock.setTimeScale(scale);
        const int steps = stepsAt(scale, 60);
        for (int i = 0; i < steps; ++i) clock.beginStep();
        // Exact equality is meant: at 0.5 the 120 steps must give 1.0 of game time and 2.0 of real
        // time, with no rounding error piled up on the way.
        EXPECT_EQ(clock.time(), 1.0) << "scale " << scale;
        EXPECT_EQ(clock.realTime(), steps / 60.0) << "scale " << scale;
    }
}

TEST(Clock, FloatTimersFedTheStepsDtLandOnTheirStep) {
    // Every timer of a whole number of steps of game time that runs out within kExactDeltaSteps,
    // counted up from 0 and down to 0, as game code does with `sch += dt` and `left -= dt`.
    for (float scale : kScales) {
        Clock clock;
        clock.setTimeScale(scale);
        const int total = Clock::kExactDeltaSteps;
        // sums[i] is a float timer after i steps; the extra slot holds the start at 0, so the step
        // before k can be read even when k is 1.
        std::vector<float> sums(static_cast<size_t>(total) + 1, 0.0f);
        float dt = 0.0f;
        for (int i = 1; i <= total; ++i) {
            clock.beginStep();
            dt = clock.deltaTime();
            sums[static_cast<size_t>(i)] = sums[static_cast<size_t>(i) - 1] + dt;
        }
        int wrong = 0;
        // The count of wrong timers ends the loop after five failures at a scale; otherwise it
        // ends once k passes the last summed step.
        for (int n = 1; wrong < 5; ++n) {
            const int k = stepsAt(scale, n);
            if (k > total) break;
            if (k == 0) continue;
            const auto threshold = static_cast<float>(n / 60.0);
            // Both halves are needed: the first catches a timer that is late, the second one that
            // was already over a step earlier.
            const bool upOnStep =
                sums[static_cast<size_t>(k)] >= threshold && sums[static_cast<size_t>(k) - 1] < threshold;
            float left = threshold;
            int down = 0;
            // The bound lets a late countdown reach k + 1 and stop there, which differs from k and
            // is enough to fail.
            while (left > 0.0f && down <= k) {
                left -= dt;
                ++down;
            }
            if (!upOnStep || down != k) {
                ++wrong;
                ADD_FAILURE() << "scale " << scale << ", " << n << " steps of game time: counted up "
                              << (upOnStep ? "on the step" : "off the step") << ", counted down in " << down;
            }
        }
    }
}

TEST(Clock, AOneSecondVolleyFiresEverySixtyStepsInAScene) {
    for (float scale : {1.0f, 0.5f}) {
        Scene scene;
        scene.clock().setTimeScale(scale);
        auto* volley = scene.createNode("player")->addComponent<Volley>();
        scene.advance(stepsAt(scale, 60) * 10 + 1);
        ASSERT_GE(volley->fired.size(), 2u) << "scale " << scale;
        for (size_t i = 1; i < volley->fired.size(); ++i)
            EXPECT_EQ(volley->fired[i] - volley->fired[i - 1], static_cast<uint64_t>(stepsAt(scale, 60)))
                << "scale " << scale << ", volley " << i;
    }
}

TEST(Clock, WaitsAndTweensEndOnTheirStepAtEveryScale) {
    struct Case {
        double seconds;
        int gameSteps;
    };
    // 0.3f reaches the wait as a double a hair above 0.3: still 18 steps.
    const Case cases[] = {{1.0, 60}, {0.3f, 18}, {0.5, 30}, {6.0, 360}, {0.1, 6}};
    for (float scale : kScales) {
        for (const Case& c : cases) {
            const int expected = stepsAt(scale, c.gameSteps);
            if (expected == 0) continue;
            Scene scene;
            scene.clock().setTimeScale(scale);
            Node* node = scene.createNode("n");
            Host* host = node->addComponent<Host>();
            uint64_t resumed = 0, completed = 0;
            host->startRoutine(stampAfter(c.seconds, &scene, &resumed));
            scene.tweens().moveLocal(*node, {100, 0}, static_cast<float>(c.seconds)).onComplete([&] {
                completed = scene.clock().frame();
            });
            // Two steps more than needed let a late end record its own frame, where a stamp still
            // at 0 means it never came.
            scene.advance(expected + 2);
            EXPECT_EQ(resumed, static_cast<uint64_t>(expected)) << c.seconds << " s at scale " << scale;
            EXPECT_EQ(completed, static_cast<uint64_t>(expected)) << c.seconds << " s at scale " << scale;
            EXPECT_EQ(node->anchoredPosition().x, 100.0f);
        }
    }
}

TEST(Clock, SecondsBecomeStepsCheckedAndSnappedToWholeCounts) {
    struct Case {
        double seconds;
        int steps;
    };
    // Part steps round up, so 0.02 s (1.2 steps) takes 2 and 1/120 s (half a step) takes 1, yet
    // 0.3f, a hair over 18, stays 18. Negative and NaN times give 0 and do not throw.
    const Case cases[] = {{0, 0},           {1.0, 60}, {0.1, 6},
                          {0.3f, 18},       {1.4, 84}, {1.0 / 120, 1},
                          {0.02, 2},        {-1, 0},   {std::numeric_limits<double>::quiet_NaN(), 0},
                          {1e6, 60'000'000}};
    for (const Case& c : cases) EXPECT_EQ(Scene::stepsFor(c.seconds), c.steps) << c.seconds << " s";
    // 1e9 seconds would be 6e10 steps, more than a 32-bit int holds, so the conversion throws
    // where a cast would give a meaningless count.
    EXPECT_THROW(Scene::stepsFor(1e9), std::out_of_range);
    EXPECT_THROW(Scene::stepsFor(std::numeric_limits<double>::infinity()), std::out_of_range);
}
