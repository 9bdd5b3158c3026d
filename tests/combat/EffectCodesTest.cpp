#include <gtest/gtest.h>

#include <functional>

#include "combat/AttackTypes.h"
#include "combat/EffectCodes.h"
#include "engine/physics/Collider.h"
#include "tests/run/RunSession.h"

using namespace danmu;

namespace {

class Effects : public danmu::test::InRun {
protected:
    void SetUp() override { startRun(1); }

    // A fresh combatant of the enemy side from the shared template, with the bases of the cases.
    player* enemy(bool boss) {
        player* c = enemyCombatant(boss);
        c->attr.damage = c->attr.damageBase = 25;
        c->attr.bloodMax = c->attr.bloodNow = c->attr.bloodMaxBase = 25;
        c->attr.shotSpeed = c->attr.shotSpeedBase = 0.5f;
        c->attr.moveSpeed = 200.0f;
        return c;
    }
    // The size of the body the shared template gives every combatant.
    eng::Vec2 templateBody() {
        const eng::Node* templ = run->tools().loadTemplate("player");
        const eng::Collider* body = templ ? templ->getComponent<eng::Collider>() : nullptr;
        return body ? body->size() : eng::Vec2{};
    }
};

}  // namespace

// The creator's side, one row a code: the change each makes from the same start.
TEST_F(Effects, PlayerCodes) {
    struct Case {
        float code, e;
        std::function<float(const player&, const fightControl&)> read;
        float before, after;
    };
    auto attr = [](float Attr::*f) { return [f](const player& who, const fightControl&) { return who.attr.*f; }; };
    auto attrI = [](int Attr::*f) {
        return [f](const player& who, const fightControl&) { return static_cast<float>(who.attr.*f); };
    };
    const Case cases[] = {
        {0, 2.7f, attrI(&Attr::wordNum), 2, 4},
        {1, 50, attr(&Attr::shotSpeed), 1.0f, 1.5f},
        {2, 15, attrI(&Attr::damage), 10, 11},  // int part of 1.5
        {4, 10, attrI(&Attr::bloodMax), 100, 110},
        {5, 2, attrI(&Attr::ignoreNum), 0, 2},
        {6, 30, attrI(&Attr::bossHeal), 0, 30},
        {7, 1, attrI(&Attr::word0), 0, 1},
        {8, 1, attrI(&Attr::word90), 0, 1},
        {9, 1, attrI(&Attr::word45), 0, 1},
        {10, 1, attrI(&Attr::word135), 0, 1},
        {11, 1, attrI(&Attr::comboNum), 0, 1},
        {12, 1, attrI(&Attr::plusNum), 0, 1},
        {13, 5, attr(&Attr::shotSpeedHurt), 0, 0.05f},
        {14, 1, attrI(&Attr::fantanNum), 0, 1},
        {15, 10, attr(&Attr::killHeal), 0, 0.1f},
        {16, 30, attr(&Attr::scale), 1.0f, 0.7f},
        {16, 95, attr(&Attr::scale), 1.0f, 0.2f},
        {17, 40.9f, [](const player&, const fightControl& f) { return static_cast<float>(f.like); }, 0, 40},
        {18, 3, attrI(&Attr::suddenSkillRatio), 0, 3},
        {19, 20, attr(&Attr::bossDamage), 0, 0.2f},
        {20, 20, attr(&Attr::bossShotSpeed), 0, 0.2f},
        {21, 5, attr(&Attr::criticalRatio), 0, 5},
        {23, 5, attr(&Attr::killLikeRatio), 0, 0.05f},
        {24, 12, [](const player&, const fightControl& f) { return static_cast<float>(f.like); }, 0, 12},
        {22, 50, attrI(&Attr::damage), 10, 10},
        {2.5f, 50, attrI(&Attr::damage), 10, 10},  // not a whole code: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        SetUp();
        EXPECT_FLOAT_EQ(c.read(*p, *fc), c.before);
        EffectCodes::applyToPlayer(*p, c.code, c.e);
        EXPECT_FLOAT_EQ(c.read(*p, *fc), c.after);
    }
    // Shrinking scales the figure and the body the template made, keeping the body's shape,
    // down to the clamped scale.
    EXPECT_FLOAT_EQ(p->playerNode->scale().x, 1.0f);
    const eng::Collider* body = p->node()->getComponent<eng::Collider>();
    ASSERT_NE(body, nullptr);
    const eng::Vec2 made = templateBody();
    ASSERT_GT(made.x, 0.0f);
    const struct { float e, scale; } shrinks[] = {{10, 0.9f}, {95, 0.2f}, {95, 0.2f}};
    for (const auto& s : shrinks) {
        SCOPED_TRACE(s.e);
        EffectCodes::applyToPlayer(*p, 16, s.e);
        EXPECT_FLOAT_EQ(p->attr.scale, s.scale);
        EXPECT_FLOAT_EQ(p->playerNode->scale().x, s.scale);
        EXPECT_FLOAT_EQ(body->size().x, made.x * s.scale);
        EXPECT_FLOAT_EQ(body->size().y, made.y * s.scale);
    }
}

// The enemies' side with the truncation rules exactly as the table gives them.
TEST_F(Effects, EnemyCodes) {
    struct Case {
        float code, v;
        int n;
        bool boss;
        int attackType;
        std::function<float(const player&, float bulletScale, int shotMinLike)> read;
        float before, after;
    };
    auto attr = [](float Attr::*f) { return [f](const player& e, float, int) { return e.attr.*f; }; };
    auto attrI = [](int Attr::*f) {
        return [f](const player& e, float, int) { return static_cast<float>(e.attr.*f); };
    };
    const Case cases[] = {
        {100, 10, 3, false, 0, [](const player&, float s, int) { return s; }, 1.0f, 1.3f},
        {101, 20, 2, false, 0, attr(&Attr::shotSpeed), 0.5f, 0.7f},
        {102, 10, 3, false, 0, attrI(&Attr::damage), 25, 31},  // trunc(2.5) × 3
        {103, 10, 3, false, 0, attrI(&Attr::bloodMax), 25, 31},
        {103, 10, 3, false, 0, attrI(&Attr::bloodNow), 25, 31},
        {104, 2, 2, false, 0, attrI(&Attr::ignoreNum), 0, 4},
        {105, 1, 2, false, 3, attrI(&Attr::comboNum), 0, 2},
        {105, 1, 2, false, EffectCodes::kWallAttack, attrI(&Attr::comboNum), 0, 0},
        {106, 5, 2, false, 0, attr(&Attr::shotSpeedHurt), 0, 0.1f},
        {107, 1, 3, false, 0, attrI(&Attr::fantanNum), 0, 3},
        {109, 5, 2, false, 0, [](const player&, float, int l) { return static_cast<float>(l); }, 0, 10},
        {110, 10, 3, true, 0, attrI(&Attr::damage), 25, 31},
        {110, 10, 3, false, 0, attrI(&Attr::damage), 25, 25},  // boss only
        {111, 20, 1, true, 0, attr(&Attr::shotSpeed), 0.5f, 0.6f},
        {111, 20, 1, false, 0, attr(&Attr::shotSpeed), 0.5f, 0.5f},
        {112, 10, 3, true, 0, attrI(&Attr::bloodMax), 25, 32},  // trunc(7.5)
        {112, 10, 3, true, 0, attrI(&Attr::bloodNow), 25, 25},
        {112, 10, 3, false, 0, attrI(&Attr::bloodMax), 25, 25},
        {113, 10, 2, false, 0, attr(&Attr::moveSpeed), 200, 240},
        {5, 10, 1, false, 0, attrI(&Attr::ignoreNum), 0, 0},  // a creator's code does nothing here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " boss " << c.boss);
        player* e = enemy(c.boss);
        float bulletScale = 1.0f;
        int shotMinLike = 0;
        EnemyEffectFields extra{&bulletScale, &shotMinLike, c.attackType};
        EXPECT_FLOAT_EQ(c.read(*e, bulletScale, shotMinLike), c.before);
        EffectCodes::applyToEnemy(*e, extra, c.code, c.v, c.n);
        EXPECT_FLOAT_EQ(c.read(*e, bulletScale, shotMinLike), c.after);
    }
    // Shrinking the figure stops at 0.2 on both axes and the template's body follows in its own
    // shape: 30 × 3 would be 0.1.
    player* e = enemy(false);
    EnemyEffectFields none{};
    EffectCodes::applyToEnemy(*e, none, 108, 30, 3);
    EXPECT_FLOAT_EQ(e->playerNode->scale().x, 0.2f);
    EXPECT_FLOAT_EQ(e->playerNode->scale().y, 0.2f);
    const eng::Collider* body = e->node()->getComponent<eng::Collider>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->size().x, templateBody().x * 0.2f);
    EXPECT_FLOAT_EQ(body->size().y, templateBody().y * 0.2f);
}

// Every code the content's buffs use has its row, on the side the code belongs to.
TEST_F(Effects, EveryBuffOfTheTableHasItsRow) {
    for (const auto& [id, b] : run->tools().buffConfig) {
        ASSERT_FALSE(b.effect.empty()) << "buff " << id;
        const float code = b.effect[0];
        // Codes from 100 up belong to the enemies. The lookup is given the side as well as the
        // code, so a row filed under the wrong side counts as missing.
        const EffectSide side = code >= 100.0f ? EffectSide::Enemy : EffectSide::Player;
        EXPECT_NE(EffectCodes::find(side, code), nullptr) << "buff " << id << " code " << code;
    }
}

// The attack types' table as the enemies read it: every type −9 to 7 once, the fire-rate
// factors that give the volleys per second of a 0.5 base, and the projectile names parsed once.
TEST(AttackTypes, TableAndProjectileKinds) {
    for (int t = -9; t <= 7; ++t) {
        const AttackType* row = AttackTypes::find(t);
        // Stops the test at a missing type, because the row is dereferenced just below and again,
        // unchecked, in the rates loop.
        ASSERT_NE(row, nullptr) << t;
        for (std::string_view arrow : row->arrows) {
            bool known = false;
            for (std::string_view name : AttackTypes::arrowNames()) known = known || name == arrow;
            EXPECT_TRUE(known) << t << " " << arrow;
        }
    }
    EXPECT_EQ(AttackTypes::find(8), nullptr);
    struct Rate {
        int type;
        float perSecond;
        bool follows;
        size_t arrows;
    };
    // Expected rates are 0.5 × rateTimes / rateOver: type -8 reaches 2 per second through a factor
    // of 4, type 1 gets 0.25 from a half. Types -6 and -8 list no arrows at all.
    const Rate rates[] = {{0, 1.0f / 3.0f, true, 1},  {-1, 1.0f, true, 1},  {1, 0.25f, true, 3},  {-5, 0.5f, true, 5},
                          {6, 1.0f / 3.0f, false, 4}, {-2, 0.5f, false, 8}, {-6, 0.5f, false, 0}, {-8, 2.0f, false, 0}};
    for (const Rate& r : rates) {
        const AttackType& row = *AttackTypes::find(r.type);
        EXPECT_FLOAT_EQ(0.5f * row.rateTimes / row.rateOver, r.perSecond) << r.type;
        EXPECT_EQ(row.aimFollows, r.follows) << r.type;
        EXPECT_EQ(row.arrows.size(), r.arrows) << r.type;
    }
    EXPECT_EQ(projectileKind("bullet0"), ProjectileKind::Bullet0);
    EXPECT_EQ(projectileKind("bullet8"), ProjectileKind::Bullet8);
    // A digit past 8, a missing digit or a capital letter falls back to Plain, so names must match
    // exactly.
    EXPECT_EQ(projectileKind("bullet9"), ProjectileKind::Plain);
    EXPECT_EQ(projectileKind("bullet"), ProjectileKind::Plain);
    EXPECT_EQ(projectileKind("Bullet3"), ProjectileKind::Plain);
}
