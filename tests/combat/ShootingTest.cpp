#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "combat/bullet.h"
#include "tests/run/RunSession.h"

using namespace danmu;

namespace {

// The first room of an endless run with the player released.
class Shooting : public danmu::test::InRun {
protected:
    // word45 is set before the room so that its pool slot is built.
    void SetUp() override { start(0); }
    void start(int word45) {
        startRun(1);
        p->attr.word45 = word45;
        enterFirstRoom();
    }
    // The danmu fired so far: live copies under bulletNode that are not waiting in a pool.
    std::vector<combat::bullet*> fired() const {
        // Filled in child order under bulletNode; the tests read the last entries as the newest
        // danmu.
        std::vector<combat::bullet*> out;
        eng::Node& parent = *fc->bulletNode;
        for (size_t i = 0; i < parent.childCount(); ++i) {
            eng::Node* n = parent.child(i);
            auto* b = n->getComponent<combat::bullet>();
            if (!b || n->isDestroying()) continue;
            bool pooled = false;
            // A waiting copy can hang under the same parent, so it is recognised by finding its
            // node in one of the pool's slots.
            for (const auto& slot : fc->bulletPool)
                for (const auto& r : slot) pooled = pooled || r.get() == n;
            if (!pooled) out.push_back(b);
        }
        return out;
    }
    int volleySounds() { return run->playing(*fc->node(), "longDanmu"); }
};

// The same with two side streams at ±45°, set before the room builds their pool.
class ShootingSideStreams : public Shooting {
protected:
    void SetUp() override { start(3); }
};

}  // namespace

TEST_F(Shooting, VolleyPeriod) {
    struct Case {
        const char* what;
        int bloodNow;
        float hurt;
        int room;
        float boss;
        float period;
    };
    const Case cases[] = {
        {"base rate", 100, 0.01f, 1, 0.5f, 1.0f},
        {"40 % missing", 60, 0.01f, 1, 0.0f, 1.0f / 1.4f},
        {"40 % missing in the boss room", 60, 0.01f, 5, 0.5f, 1.0f / 2.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->attr.bloodNow = c.bloodNow;
        p->attr.shotSpeedHurt = c.hurt;
        p->attr.bossShotSpeed = c.boss;
        p->changeBlood(static_cast<BloodChange>(-1), 0);  // recomputes hurtSRatio only
        fc->placeAt(fc->station, c.room);
        EXPECT_NEAR(p->shotPeriod(), c.period, 1e-4f);
        // The timer restarts once a period has passed: count the steps between two restarts.
        std::vector<int> restarts;
        float last = p->sch;
        for (int i = 0; i < 200 && restarts.size() < 3; ++i) {
            step();
            if (p->sch < last) restarts.push_back(i);
            last = p->sch;
            EXPECT_NEAR(p->cdBar->fillAmount(), std::min(1.0f, p->sch / c.period), 1e-4f);
        }
        ASSERT_EQ(restarts.size(), 3u);
        EXPECT_NEAR(restarts[2] - restarts[1], c.period * 60.0f, 1.01f);
    }
}

TEST_F(Shooting, MutedVolleysAreLost) {
    struct Case {
        const char* what;
        bool projectileMute, zoneMute;
    };
    const Case cases[] = {
        {"muted by a projectile", true, false}, {"in a mute zone", false, true}, {"not muted", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p->schJiaoxie = c.projectileMute ? 5.0f : 0.0f;
        p->jiaoxieState = false;
        p->buildJiaoxieState = c.zoneMute;
        // One step under the new mute settings passes before the counts are taken.
        step();
        const size_t before = fired().size();
        const int sounds = volleySounds();
        // One second is a full period at the base rate, so the next step is due to fire.
        p->sch = 1.0f;
        step();
        const bool muted = c.projectileMute || c.zoneMute;
        EXPECT_EQ(volleySounds() > sounds, !muted);
        EXPECT_EQ(fired().size() > before, !muted);
        // Either way the timer starts over and the bar empties.
        EXPECT_NEAR(p->sch, 1.0f / 60.0f, 1e-4f);
        // One step of a one-second period fills 1/60, about 0.017.
        EXPECT_LT(p->cdBar->fillAmount(), 0.02f);
    }
}

TEST_F(Shooting, ParallelOffsetsAndExtraStreams) {
    p->attr.wordNum = 4;
    struct Offsets {
        int j;
        std::vector<float> pos;
    };
    const Offsets parallel[] = {{1, {0}}, {2, {-15, 15}}, {3, {-30, 0, 30}}};
    // One buffer serves all calls; the expected sizes hold only if volleyPlan empties it first.
    std::vector<player::DanmuShot> plan;
    for (const Offsets& c : parallel) {
        std::vector<float> got;
        p->volleyPlan(20.0f, c.j, plan);
        for (const player::DanmuShot& s : plan) {
            EXPECT_EQ(s.wordNum, 3);
            EXPECT_EQ(s.angle, 20.0f);
            EXPECT_EQ(s.t, 0.0f);
            got.push_back(s.pos);
        }
        EXPECT_EQ(got, c.pos);
    }

    struct Extra {
        int w0, w45, w90, w135;
        std::vector<std::pair<int, float>> shots;
    };
    // The main danmu points at 20 degrees. word0 fires backwards at 20 + 180 = 200, and the others
    // fire in pairs, plus before minus: word45 gives 65 and -25. Each length is one less than its
    // attribute, so 3 becomes 2.
    const Extra extras[] = {
        {0, 3, 0, 0, {{2, 65}, {2, -25}}},
        {2, 0, 0, 0, {{1, 200}}},
        {1, 2, 3, 4, {{0, 200}, {1, 65}, {1, -25}, {2, 110}, {2, -70}, {3, 155}, {3, -115}}},
    };
    for (const Extra& c : extras) {
        p->attr.word0 = c.w0;
        p->attr.word45 = c.w45;
        p->attr.word90 = c.w90;
        p->attr.word135 = c.w135;
        p->volleyPlan(20.0f, 1, plan);
        // The extra one is the main danmu, which stands first in the plan.
        ASSERT_EQ(plan.size(), c.shots.size() + 1);
        for (size_t i = 0; i < c.shots.size(); ++i) {
            const player::DanmuShot& s = plan[i + 1];
            EXPECT_EQ(s.wordNum, c.shots[i].first);
            EXPECT_FLOAT_EQ(s.angle, c.shots[i].second);
            EXPECT_FLOAT_EQ(s.t, 0.1f);
            EXPECT_EQ(s.pos, 0.0f);
        }
    }
}

TEST_F(ShootingSideStreams, VolleyFiresAlongTheWeaponThenTheSideStreams) {
    p->moveState = false;  // no timed volleys in between
    const float a = p->weaponAngle();
    const size_t before = fired().size();
    const int sounds = volleySounds();
    p->playerShotOnce(0.0f);
    EXPECT_EQ(volleySounds(), sounds + 1);
    auto now = fired();
    // Only the main danmu flies at once; the side streams wait 0.1 s, which the step of 0.12 s
    // below passes.
    ASSERT_EQ(now.size(), before + 1);
    EXPECT_FLOAT_EQ(now.back()->angle, a);
    EXPECT_EQ(now.back()->wordNum, p->attr.wordNum);
    step(eng::Scene::stepsFor(0.12));
    now = fired();
    ASSERT_EQ(now.size(), before + 3);
    std::vector<float> side{now[now.size() - 2]->angle, now.back()->angle};
    // Sorted because the order in which the two sides appear does not matter here.
    std::sort(side.begin(), side.end());
    EXPECT_FLOAT_EQ(side[0], a - 45.0f);
    EXPECT_FLOAT_EQ(side[1], a + 45.0f);
    EXPECT_EQ(now.back()->wordNum, 3);
}

TEST_F(ShootingSideStreams, MissingPoolFiresNothingSilently) {
    p->moveState = false;
    // Slots count from zero: danmu of wordNum pieces wait in slot wordNum - 1.
    fc->bulletPool[static_cast<size_t>(p->attr.wordNum - 1)].clear();
    const size_t before = fired().size();
    const int sounds = volleySounds();
    p->playerShotOnce(0.0f);
    // The volley still sounds and its side streams still fly.
    EXPECT_EQ(volleySounds(), sounds + 1);
    EXPECT_EQ(fired().size(), before);
    step(eng::Scene::stepsFor(0.12));
    EXPECT_EQ(fired().size(), before + 2);
    // A negative length fires nothing either.
    p->shotDanmu(-3, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(fired().size(), before + 2);
}

TEST_F(Shooting, LongDanmuGetsExclamationMarks) {
    p->moveState = false;
    // Nine pieces: a seven-piece danmu from the last slot with two marks.
    fc->setBullet(7);
    const size_t before = fired().size();
    // The argument 8 means nine pieces: seven from the pooled danmu plus 9 - 7 = 2 marks make the
    // nine children checked below.
    p->shotDanmu(8, 0.0f, 0.0f, 0.0f);
    auto now = fired();
    ASSERT_EQ(now.size(), before + 1);
    EXPECT_EQ(now.back()->wordNum, 7);
    EXPECT_EQ(now.back()->node()->childCount(), 9u);
}
