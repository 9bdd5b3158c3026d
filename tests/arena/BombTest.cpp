#include <gtest/gtest.h>

#include "arena/bomb.h"
#include "tests/arena/ArenaFixture.h"

using namespace danmu;

namespace {

class Bombs : public test::InEmptyArena {
protected:
    arena::bomb* drop(int health) {
        fc->dropBomb({300, 100}, health, 8.0f);
        for (size_t i = fc->bulletNode->childCount(); i-- > 0;)
            if (auto* b = fc->bulletNode->child(i)->getComponent<arena::bomb>()) return b;
        return nullptr;
    }
    int blast() const { return static_cast<int>(static_cast<float>(p->attr.bloodMax) * 0.3f); }
};

}  // namespace

// A bomb shows 8 at once and explodes about 8 s later wherever the creator stands; then it takes
// no hits and is gone half a second later.
TEST_F(Bombs, ExplodesWhenTheCountdownRunsOut) {
    arena::bomb* b = drop(100);
    ASSERT_NE(b, nullptr);
    eng::Ref<eng::Node> n(b->node());
    EXPECT_EQ(b->timeText->text(), "8");
    const int before = p->attr.bloodNow;
    step(eng::Scene::stepsFor(7.9));
    EXPECT_EQ(p->attr.bloodNow, before);
    EXPECT_EQ(b->timeText->text(), "1");
    step(eng::Scene::stepsFor(0.2));
    EXPECT_EQ(p->attr.bloodNow, before - blast());
    EXPECT_FALSE(b->startState);
    EXPECT_FALSE(b->timeText->node()->activeSelf());
    b->getDamage(1000);
    EXPECT_EQ(b->bloodNow, 100);
    step(eng::Scene::stepsFor(0.6));
    EXPECT_TRUE(!n || n->isDestroying());
    EXPECT_EQ(p->attr.bloodNow, before - blast());
}

// A shield takes the explosion instead of self-esteem.
TEST_F(Bombs, AShieldAbsorbsTheExplosion) {
    p->attr.ignoreNum = 1;
    const int before = p->attr.bloodNow;
    drop(100);
    step(eng::Scene::stepsFor(8.2));
    EXPECT_EQ(p->attr.bloodNow, before);
    EXPECT_EQ(p->attr.ignoreNum, 0);
}

// Hits take health off and play "damage"; shot down to exactly 0 it goes and never explodes.
TEST_F(Bombs, ShotDownItGoesHarmlessly) {
    arena::bomb* b = drop(100);
    eng::Ref<eng::Node> n(b->node());
    b->getDamage(40);
    EXPECT_FLOAT_EQ(b->bloodBar->fillAmount(), 0.6f);
    EXPECT_EQ(run->playing(*fc->node(), "damage"), 1);
    b->getDamage(60);
    const int before = p->attr.bloodNow;
    step(eng::Scene::stepsFor(9.0));
    EXPECT_TRUE(!n || n->isDestroying());
    EXPECT_EQ(p->attr.bloodNow, before);
}
