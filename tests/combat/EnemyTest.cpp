#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "combat/enemy.h"
#include "combat/EnemyAttacks.h"
#include "combat/enemyBullet.h"
#include "combat/npc.h"
#include "engine/core/Angles.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/run/RunSession.h"

using namespace danmu;
using Foe = combat::enemy;
using combat::enemyBullet;

namespace {

// The first room of an endless run, emptied, with enemies made by hand from table records.
class Fight : public danmu::test::InRun {
protected:
    void SetUp() override {
        startRun(1);
        enterFirstRoom();
    }
    // An enemy of the table's kind id, with attack type at, at pos; awake at once.
    Foe* make(int id, int at, eng::Vec2 pos = {300, 0}) {
        Foe* e = fc->setAEnemy(run->tools().enemyConfig.at(id), at, pos);
        e->moveState = true;
        return e;
    }
    // Enemy projectiles and markers under the projectile parent, flying or not.
    size_t enemyShots() const {
        size_t n = 0;
        for (size_t i = 0; i < fc->bulletNode->childCount(); ++i) {
            eng::Node* c = fc->bulletNode->child(i);
            if (c->getComponent<enemyBullet>() && !c->isDestroying()) ++n;
        }
        return n;
    }
    // An enemy that fires nothing of its own (so no volley takes up a spent projectile again).
    Foe* quiet(int id, int at, eng::Vec2 pos = {300, 0}) {
        Foe* e = make(id, at, pos);
        e->stopAllRoutines();
        e->moveState = false;
        return e;
    }
    // The enemy projectiles in flight, in the order they were made.
    std::vector<enemyBullet*> shots() const {
        std::vector<enemyBullet*> out;
        for (size_t i = 0; i < fc->bulletNode->childCount(); ++i) {
            eng::Node* n = fc->bulletNode->child(i);
            if (auto* b = n->getComponent<enemyBullet>(); b && b->moveState && !n->isDestroying()) out.push_back(b);
        }
        return out;
    }
    // A buff of the enemy side with this effect, added to the table for the test.
    int enemyBuff(float code, float amount) {
        buff b;
        b.id = 9000 + static_cast<int>(run->tools().buffConfig.size());
        b.effect = {code, amount};
        run->tools().buffConfig[b.id] = b;
        return b.id;
    }
};

float degrees(float radians) { return radians * eng::kDegreesPerRadian; }

}  // namespace

// Set up from the table: values, parts, fire rate and arrows of the attack type, the parked model.
TEST_F(Fight, InitEnemyFromItsRecord) {
    struct Case {
        int id;
        int at;
        float perSecond;
        std::set<std::string> arrows;
        bool follows;
        float walk;
    };
    // follows: the arrows turn to the creator and the aiming line shows; a fixed pattern
    // (2 to 7 among them, whose shots never follow a still line) shows none.
    const Case cases[] = {
        {101, 1, 0.25f, {"r", "ur", "dr"}, true, 200},
        {101, 0, 0.5f / 1.5f, {"r"}, true, 200},
        {101, -8, 2.0f, {}, false, 200},
        {101, -2, 0.5f, {"r", "dr", "ur", "l", "d", "u", "ul", "dl"}, false, 200},
        {101, 4, 0.5f, {"dr", "ul"}, false, 200},
        {101, 7, 0.5f / 1.5f, {"ur", "dr", "ul", "dl"}, false, 200},
        {109, 2, 0.5f, {"l", "r"}, false, 400},                 // a "bullet4" hater walks fast
        {4, -5, 0.5f, {"r", "ur", "dr", "u", "d"}, true, 600},  // and a "bullet4" boss faster
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enemy " << c.id << " attack " << c.at);
        const danmu::enemy& record = run->tools().enemyConfig.at(c.id);
        Foe* e = fc->setAEnemy(record, c.at, {100, 50});
        EXPECT_EQ(e->attr.bloodMax, record.attr.bloodMax);
        EXPECT_EQ(e->attr.bloodNow, record.attr.bloodMax);
        EXPECT_EQ(e->attr.damageBase, record.attr.damage);
        EXPECT_EQ(e->node()->tag(), "enemy");
        EXPECT_EQ(e->pe, 1);
        EXPECT_FLOAT_EQ(e->attr.shotSpeed, c.perSecond);
        EXPECT_FLOAT_EQ(e->attr.shotSpeedBase, c.perSecond);
        EXPECT_EQ(e->sideMoveState, c.follows);
        EXPECT_EQ(e->line->activeSelf(), c.follows);
        EXPECT_FLOAT_EQ(e->attr.moveSpeed, c.walk);
        std::set<std::string> shown;
        for (size_t i = 0; i < e->sideNode->childCount(); ++i)
            if (e->sideNode->child(i)->activeSelf()) shown.insert(e->sideNode->child(i)->name());
        EXPECT_EQ(shown, c.arrows);
        EXPECT_EQ(e->nameNode->getComponent<eng::Text>()->text(), record.playerName);
        ASSERT_TRUE(e->bulletNode);
        EXPECT_EQ(e->bulletNode->parent(), fc->hud().mask.get());
        EXPECT_FALSE(e->moveState);  // wakes after a second
    }
    run->scene().advance(eng::Scene::stepsFor(1.0));
    for (const auto& e : fc->enemyGroupNow) EXPECT_TRUE(e->moveState);
    // A projectile hit finds the enemy as a combatant, through its collider's node.
    EXPECT_EQ(fc->enemyGroupNow[0]->node()->getComponent<player>(), static_cast<player*>(fc->enemyGroupNow[0].get()));
}

// The rooms' enemies: the station's boss (the double boss twice), or the counts of the table.
TEST_F(Fight, PlacementByRoom) {
    struct Case {
        int mode;
        int station;
        int roomIndex;
        int boss;
        size_t count;
    };
    const auto& counts = run->tools().constRow().enemyNum;
    const Case cases[] = {
        {0, 3, 4, 1, 2},
        {0, 2, 4, 6, 1},
        {1, 7, 1, 0, static_cast<size_t>(counts[4][1])},
        {1, 2, 3, 0, static_cast<size_t>(counts[1][3])},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "station " << c.station << " room " << c.roomIndex);
        emptyTheRoom();
        fc->gameMode = c.mode;
        fc->placeAt(c.station, c.roomIndex);
        fc->bossArray = {5, 7, c.boss ? c.boss : 3, 8};
        if (c.boss) fc->bossArray[static_cast<size_t>(c.station - 1)] = c.boss;
        fc->placeEnemies();
        ASSERT_EQ(fc->enemyGroupNow.size(), c.count);
        for (const auto& e : fc->enemyGroupNow) {
            if (c.boss) {
                EXPECT_EQ(e->id, c.boss);
                EXPECT_EQ(e->attackType, run->tools().enemyConfig.at(c.boss).attackType);
            } else {
                EXPECT_GE(e->id, 101);
                EXPECT_LE(e->id, 109);
                EXPECT_GE(e->attackType, 0);
                EXPECT_LE(e->attackType, 7);
            }
        }
    }
}

// The enemy side's buffs at creation, with their counts and truncation.
TEST_F(Fight, EnemyBuffsApplyAtCreation) {
    fc->setPacks(fc->buffPack, {{enemyBuff(102, 10), 3}, {enemyBuff(112, 10), 3}, {enemyBuff(100, 10), 2}});
    danmu::enemy record = run->tools().enemyConfig.at(3);  // a boss
    record.attr.damage = 25;
    record.attr.bloodMax = 25;
    Foe* e = fc->setAEnemy(record, 0, {0, 0});
    EXPECT_EQ(e->attr.damage, 25 + 6);
    EXPECT_EQ(e->attr.bloodMax, 25 + 7);
    EXPECT_EQ(e->attr.bloodNow, 25);
    EXPECT_FLOAT_EQ(e->bulletScale, record.bulletScale + 0.2f);
    // Gained in the middle of a room, a buff changes only enemies made afterwards.
    fc->enemyBuffPack.push_back({enemyBuff(104, 2), 1});
    EXPECT_EQ(e->attr.ignoreNum, 0);
    EXPECT_EQ(fc->setAEnemy(record, 0, {0, 0})->attr.ignoreNum, 2);
}

// Walks turn away from the edges they stand near.
TEST_F(Fight, WalkDirectionKeepsAwayFromTheEdges) {
    struct Case {
        eng::Vec2 at;
        float lo, hi;
    };
    const Case cases[] = {{{500, 250}, 180, 270}, {{0, 0}, 0, 360},        {{-500, -150}, 0, 90},
                          {{500, 0}, 90, 270},    {{-500, 250}, 270, 360}, {{0, -150}, 0, 180}};
    for (const Case& c : cases) {
        for (int draw = 0; draw < 20; ++draw) {
            Foe* e = make(101, 2, c.at);
            e->aiCircleSch = 0;
            e->update(eng::Clock::kStep);
            const float a = degrees(e->walkA);
            EXPECT_GE(a, c.lo) << c.at.x << "," << c.at.y;
            EXPECT_LE(a, c.hi) << c.at.x << "," << c.at.y;
            e->node()->destroy();
        }
        fc->enemyGroupNow.clear();
    }
}

// Touching the creator: half the enemy's damage, and both pushed apart for a tenth of a second.
TEST_F(Fight, ContactHurtsAndPushesApart) {
    run->session->platform().setHeadlessScreenSize({1920, 1080});
    run->scene().setScreenSize({1920, 1080});
    Foe* e = make(101, 2, {200, -100});
    e->attr.damage = 15;
    p->node()->setAnchoredPosition({0, -100});
    const int before = p->attr.bloodNow;
    e->onCollisionEnter({p->node(), nullptr});
    EXPECT_EQ(p->attr.bloodNow, before - 7);
    EXPECT_NEAR(e->touchVx, 1500.0f, 1.0f);
    EXPECT_NEAR(p->touchVx, -1500.0f, 1.0f);
    step(eng::Scene::stepsFor(0.1) + 1);
    EXPECT_EQ(e->touchVx, 0.0f);
    EXPECT_EQ(p->touchVx, 0.0f);
}

// Each attack type's volley: its directions in order, the wall's two lanes, the warned drop.
TEST_F(Fight, VolleysByAttackType) {
    struct Case {
        int at;
        std::vector<float> angles;
    };
    const Case cases[] = {
        {1, {45, 0, -45}},
        {2, {0, -180}},
        {-2, {0, 90, 180, -90, 45, 135, -45, -135}},
        {-5, {90, 45, 0, -45, -90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        emptyTheRoom();
        Foe* e = make(101, c.at, {0, 0});
        e->sideNode->setRotation(0);
        combat::EnemyAttacks::fire(*e);
        std::vector<float> angles;
        for (enemyBullet* b : shots()) angles.push_back(b->angle);
        EXPECT_EQ(angles, c.angles);
    }
    // The wall: two of the three lanes from the left edge, flying right at twice the size.
    emptyTheRoom();
    Foe* wall = make(101, -6, {0, 0});
    combat::EnemyAttacks::fire(*wall);
    const auto lanes = shots();
    ASSERT_EQ(lanes.size(), 2u);
    for (enemyBullet* b : lanes) {
        EXPECT_EQ(b->node()->anchoredPosition().x, -590.0f);
        EXPECT_EQ(b->angle, 0.0f);
        EXPECT_EQ(b->node()->scale().x, 2.0f);
    }
    EXPECT_NE(lanes[0]->node()->anchoredPosition().y, lanes[1]->node()->anchoredPosition().y);
    // The drop: a still marker at the top, and two seconds later a large projectile falling.
    emptyTheRoom();
    Foe* dropper = make(101, -8, {0, 0});
    dropper->moveState = false;
    combat::EnemyAttacks::fire(*dropper);
    EXPECT_TRUE(shots().empty());
    step(eng::Scene::stepsFor(2.0) - 1);
    EXPECT_TRUE(shots().empty());
    step(2);
    const auto fallen = shots();
    ASSERT_EQ(fallen.size(), 1u);
    EXPECT_EQ(fallen[0]->angle, -90.0f);
    const float x = fallen[0]->node()->anchoredPosition().x;
    EXPECT_EQ(std::fmod(x + 550.0f, 70.0f), 0.0f);
    EXPECT_GE(fallen[0]->node()->anchoredPosition().y, 250.0f);
}

// Enemy projectiles by kind: damage, speed, stolen likes, effects, the push, the heal.
TEST_F(Fight, EnemyBulletKinds) {
    struct Case {
        int enemyId;
        const char* kind;
        int damage;
        float speed;
    };
    // Shooters from the table whose projectile is the kind named.
    auto shooterOf = [&](const char* kind) {
        for (const auto& [id, rec] : run->tools().enemyConfig)
            if (rec.bullet == kind && rec.type != 1) return id;
        return 0;
    };
    for (const char* kind : {"bullet0", "bullet1", "bullet5", "bullet7"}) {
        SCOPED_TRACE(kind);
        emptyTheRoom();
        const int id = shooterOf(kind);
        ASSERT_NE(id, 0);
        Foe* e = make(id, 2, {0, 0});
        e->attr.damage = 10;
        e->attr.criticalRatio = 0;
        e->shotMinLike = 5;
        combat::EnemyAttacks::shotBullet(*e, 0);
        enemyBullet* b = shots().at(0);
        const std::string k = kind;
        EXPECT_EQ(b->damage, k == "bullet0" ? 15 : k == "bullet1" ? 20 : 10);
        EXPECT_FLOAT_EQ(b->moveSpeed, k == "bullet1" ? 100.0f : k == "bullet5" ? 400.0f : 200.0f);
        // A hit on a shielded creator: the shield takes the loss, likes are still stolen.
        fc->setLikes(3);
        p->attr.ignoreNum = 1;
        const int before = p->attr.bloodNow;
        b->onTriggerEnter({p->node(), nullptr});
        EXPECT_EQ(fc->like, 0);
        EXPECT_EQ(p->attr.bloodNow, before);
        EXPECT_EQ(p->attr.ignoreNum, 0);
        if (k == "bullet7") {
            EXPECT_FLOAT_EQ(p->schJiansu, 3.0f);
        }
        EXPECT_FALSE(b->moveState);
    }
    // A critical roll doubles before the kind's factor.
    emptyTheRoom();
    Foe* crit = make(shooterOf("bullet0"), 2, {0, 0});
    crit->attr.damage = 10;
    crit->attr.criticalRatio = 100;
    combat::EnemyAttacks::shotBullet(*crit, 0);
    EXPECT_EQ(shots().at(0)->damage, 30);
    // The push: 2500 pixels a second at 720 pixels, away from the projectile.
    emptyTheRoom();
    Foe* pusher = make(shooterOf("bullet3"), 2, {0, 0});
    p->node()->setAnchoredPosition({0, -100});
    combat::EnemyAttacks::shotBullet(*pusher, 0);
    enemyBullet* push = shots().at(0);
    push->node()->setAnchoredPosition({100, -100});
    push->onTriggerEnter({p->node(), nullptr});
    EXPECT_NEAR(p->touchVx, -2500.0f, 1.0f);
    // The healing kind passes its shooter and heals another enemy, up to its maximum.
    emptyTheRoom();
    Foe* healer = make(shooterOf("bullet2"), 2, {0, 0});
    Foe* hurt = make(101, 2, {100, 0});
    hurt->attr.bloodNow = hurt->attr.bloodMax - 1;
    combat::EnemyAttacks::shotBullet(*healer, 0);
    enemyBullet* heal = shots().at(0);
    heal->onTriggerEnter({healer->node(), nullptr});
    EXPECT_TRUE(heal->moveState);
    heal->onTriggerEnter({hurt->node(), nullptr});
    EXPECT_EQ(hurt->attr.bloodNow, hurt->attr.bloodMax);
    EXPECT_FALSE(heal->moveState);
}

// A projectile takes what its hits need from its shooter when it is fired: a thief's shots
// already flying steal and hurt as much after the thief has died, and what the shooter gains
// afterwards goes only into its later shots.
TEST_F(Fight, AShotKeepsWhatItTookFromItsShooter) {
    make(101, 2, {-300, 0});                // the room goes on after the thief
    Foe* thief = make(105, 2, {300, 100});  // plain shots: damage as the shooter's
    thief->attr.damage = 10;
    thief->attr.criticalRatio = 0;
    thief->shotMinLike = 4;
    // The one shot in flight that is not the one already held.
    auto fire = [&](const enemyBullet* held) {
        combat::EnemyAttacks::shotBullet(*thief, 0);
        for (enemyBullet* b : shots())
            if (b != held) return eng::Ref<enemyBullet>(b);
        return eng::Ref<enemyBullet>();
    };
    eng::Ref<enemyBullet> early = fire(nullptr);
    thief->shotMinLike = 9;
    thief->attr.damage = 30;
    eng::Ref<enemyBullet> late = fire(early.get());
    thief->enemyGoDie();
    step();
    ASSERT_FALSE(early->caster);
    ASSERT_TRUE(early->moveState && late->moveState);
    fc->setLikes(20);
    p->attr.ignoreNum = 0;
    p->attr.bloodNow = p->attr.bloodMax = 100;
    early->onTriggerEnter({p->node(), nullptr});
    EXPECT_EQ(fc->like, 16);
    EXPECT_EQ(p->attr.bloodNow, 90);
    late->onTriggerEnter({p->node(), nullptr});
    EXPECT_EQ(fc->like, 7);
    EXPECT_EQ(p->attr.bloodNow, 60);
}

// A projectile without rebounds lives five seconds at the most.
TEST_F(Fight, EnemyBulletLifetime) {
    Foe* e = quiet(101, 2, {0, 0});
    e->attr.fantanNum = 0;
    combat::EnemyAttacks::shotBullet(*e, 90);
    enemyBullet* b = shots().at(0);
    b->moveSpeed = 0;  // held in place: only its time can end it
    b->initBullet(e, 1.0f, fc, 90, e->bullet);
    eng::Ref<eng::Node> shot(b->node());
    // In play: neither destroyed nor waiting hidden with the run's recycler.
    auto inPlay = [&] { return shot && !shot->isDestroying() && shot->activeInHierarchy(); };
    step(eng::Scene::stepsFor(5.0) - 1);
    EXPECT_TRUE(inPlay());
    step(2);
    EXPECT_FALSE(inPlay());
}

// A boss that splits: half its self-esteem into a copy of itself, while the room holds at most nine.
TEST_F(Fight, ASplittingBossHalvesIntoACopy) {
    Foe* boss = make(2, -3, {0, 0});
    ASSERT_EQ(boss->kind(), ProjectileKind::Bullet2);
    boss->attr.bloodNow = 100;
    boss->aiSummonSch = 8.0f;
    boss->update(eng::Clock::kStep);
    ASSERT_EQ(fc->enemyGroupNow.size(), 2u);
    EXPECT_EQ(boss->attr.bloodNow, 50);
    EXPECT_EQ(fc->enemyGroupNow[1]->attr.bloodNow, 50);
    EXPECT_EQ(fc->enemyGroupNow[1]->attr.bloodMax, boss->attr.bloodMax);
    while (fc->enemyGroupNow.size() < 10) make(101, 2);
    boss->aiSummonSch = 8.0f;
    boss->update(eng::Clock::kStep);
    EXPECT_EQ(fc->enemyGroupNow.size(), 10u);
    EXPECT_EQ(boss->attr.bloodNow, 50);
    EXPECT_LT(boss->aiSummonSch, 1.0f);
}

// Deaths: only the room's last pays its likes (and a boss refills self-esteem) and clears the room.
TEST_F(Fight, TheLastDeathPaysAndClearsTheRoom) {
    p->attr.killLikeRatio = 0.2f;
    p->attr.killHeal = 0.1f;
    p->attr.bloodMaxBase = 100;
    p->attr.bloodNow = 50;
    Foe* first = make(101, 2, {200, 0});
    Foe* last = make(102, 2, {-200, 0});
    first->changeBlood(BloodChange::Damage, first->attr.bloodNow);
    EXPECT_EQ(first->state, "die");
    EXPECT_EQ(p->attr.bloodNow, 60);  // the kill heal
    step(eng::Scene::stepsFor(1.0));
    EXPECT_EQ(fc->like, 0);
    const int roomBefore = fc->room;
    last->changeBlood(BloodChange::Damage, last->attr.bloodNow);
    last->enemyGoDie();  // a second call changes nothing
    step(eng::Scene::stepsFor(0.5));
    EXPECT_GE(fc->like, 54);
    EXPECT_LE(fc->like, 64);
    // 2 s after the death the arena is reset and, behind the curtain, the buff choice opens;
    // leaving it begins the next room.
    step(eng::Scene::stepsFor(2.0));
    EXPECT_FALSE(p->moveState);
    step(eng::Scene::stepsFor(1.0));
    ASSERT_TRUE(fc->choiceView.open());
    EXPECT_FALSE(fc->isInBattle);
    EXPECT_EQ(fc->room, roomBefore);
    // The dead enemies' projectile models went with them: the parking place holds none of theirs.
    size_t parked = 0;
    for (size_t i = 0; i < fc->hud().mask->childCount(); ++i)
        parked += fc->hud().mask->child(i)->name().starts_with("bullet");
    EXPECT_EQ(parked, 0u);
    fc->choiceView.button->getComponent<eng::Button>()->press();
    step(eng::Scene::stepsFor(1.0));
    EXPECT_EQ(fc->room, roomBefore + 1);
    EXPECT_FALSE(fc->enemyGroupNow.empty());
}

// A neutral character: its kind switches at every rebound, it pays its kind when touched, and its
// fifth rebound takes it away.
TEST_F(Fight, NeutralCharacters) {
    p->attr.bloodMaxBase = 120;
    p->attr.bloodNow = 10;
    auto spawn = [&](int kind) {
        eng::Node* n = run->tools().setAObject(run->tools().loadTemplate("npc"), fc->bulletNode.get(), {0, 0});
        auto* c = n->getComponent<combat::npc>();
        c->initNpc(kind, fc);
        return c;
    };
    eng::Node* sky = fc->node()->find("arena/sky");
    eng::Node* other = run->scene().createNode("buildingWall", fc->node());
    other->setTag("ground");
    combat::npc* c = spawn(combat::npc::kLikes);
    c->onTriggerEnter({sky, nullptr});
    EXPECT_EQ(c->type, combat::npc::kSelfEsteem);
    EXPECT_EQ(c->sideY, -1);
    c->onTriggerEnter({other, nullptr});  // not a border: the kind switches, the way does not
    EXPECT_EQ(c->type, combat::npc::kLikes);
    EXPECT_EQ(c->sideX, 1);
    EXPECT_EQ(c->sideY, -1);
    c->onTriggerEnter({sky, nullptr});
    c->onTriggerEnter({sky, nullptr});
    EXPECT_FALSE(c->node()->isDestroying());
    c->onTriggerEnter({sky, nullptr});
    EXPECT_TRUE(c->node()->isDestroying());
    // Paid through a fly-in: 15 % of the base self-esteem, or 30 likes.
    spawn(combat::npc::kSelfEsteem)->onTriggerEnter({p->node(), nullptr});
    spawn(combat::npc::kLikes)->onTriggerEnter({p->node(), nullptr});
    step(eng::Scene::stepsFor(0.5));
    EXPECT_EQ(p->attr.bloodNow, 28);
    EXPECT_EQ(fc->like, 30);
}

// A fly-in pays exactly half a second of game time after it is launched, each its own amount,
// and stands still while the game is frozen.
TEST_F(Fight, FlyInsPayWhenTheyLand) {
    fc->setLikes(0);
    fc->startFly({640, 360}, FlyPay::Likes, 10);
    fc->startFly({640, 360}, FlyPay::Likes, 5);
    fc->startFly({640, 360}, static_cast<FlyPay>(7), 100);
    step(eng::Scene::stepsFor(0.25));
    run->tools().takeFreeze(FreezeReason::Pause);
    step(60);
    EXPECT_EQ(fc->like, 0);
    run->tools().releaseFreeze(FreezeReason::Pause);
    step(eng::Scene::stepsFor(0.25) - 1);
    EXPECT_EQ(fc->like, 0);
    step(1);
    EXPECT_EQ(fc->like, 15);
}

namespace {

// What shows of an enemy projectile or marker, and of what hangs under it, one line each.
std::vector<std::string> describe(const eng::Node& n) {
    std::vector<std::string> out;
    auto line = [&](const eng::Node& x) {
        char buf[200];
        const eng::Vec2 at = x.anchoredPosition();
        const auto* picture = x.getComponent<eng::Image>();
        const eng::Color c = picture ? picture->color() : eng::Color::white();
        std::snprintf(buf, sizeof buf, "%s%s at %.2f,%.2f turned %.2f scale %.2f,%.2f colour %.2f %.2f %.2f %.2f",
                      x.name().c_str(), x.activeSelf() ? "" : " hidden", static_cast<double>(at.x),
                      static_cast<double>(at.y), static_cast<double>(x.rotation()), static_cast<double>(x.scale().x),
                      static_cast<double>(x.scale().y), static_cast<double>(c.r), static_cast<double>(c.g),
                      static_cast<double>(c.b), static_cast<double>(c.a));
        std::string s = buf;
        for (const auto& component : x.components())
            s += std::string(" ") + std::string(component->typeName()) + (component->enabled() ? "" : " off");
        out.push_back(s);
    };
    line(n);
    if (const auto* b = n.getComponent<enemyBullet>())
        out.push_back("by " + std::string(b->caster ? b->caster->playerName : "nobody") + " " + b->bulletType +
                      (b->moveState ? " flying" : "") + " speed " + std::to_string(b->moveSpeed) + " angle " +
                      std::to_string(b->angle) + " damage " + std::to_string(b->damage) + " side " +
                      std::to_string(b->sideX) + "," + std::to_string(b->sideY) + " rebounds " +
                      std::to_string(b->fantanNum));
    for (size_t i = 0; i < n.childCount(); ++i) line(*n.child(i));
    return out;
}

}  // namespace

// A spent projectile waits hidden with the run's recycler and comes back as a fresh copy of the
// model, however its flight and its hit left it, and flies as one.
TEST_F(Fight, ASpentEnemyBulletIsFiredAgainAsAFreshCopy) {
    Foe* e = quiet(102, 2, {0, 0});  // "bullet1": half speed, double damage
    e->attr.criticalRatio = 0;
    e->attr.fantanNum = 2;
    p->node()->setAnchoredPosition({0, -100});
    combat::EnemyAttacks::shotBullet(*e, 30);
    enemyBullet* b = shots().at(0);
    eng::Ref<enemyBullet> held(b);
    // What a flight, a rebound and a fade leave on it.
    step(30);
    b->sideX = -1;
    b->fantanNum = 1;
    b->node()->setScale(2.0f);
    b->node()->getComponent<eng::Image>()->setColor({1, 1, 1, 0.3f});
    run->scene().tweens().fadeAlpha(*b->node()->getComponent<eng::Image>(), 1.0f, 5.0f);
    b->node()->getComponent<eng::ProjectileCollider>()->setEnabled(false);
    b->onTriggerEnter({p->node(), nullptr});
    // Spent: kept hidden, off the projectile parent, instead of destroyed.
    ASSERT_TRUE(held);
    EXPECT_FALSE(b->node()->activeSelf());
    EXPECT_FALSE(b->node()->isDestroying());
    EXPECT_NE(b->node()->parent(), fc->bulletNode.get());
    EXPECT_EQ(fc->enemyBulletRecycler.spareCount(), 1u);
    step(eng::Scene::stepsFor(10.0));  // its old lifetime does not reach it on the shelf
    ASSERT_TRUE(held);
    EXPECT_EQ(fc->enemyBulletRecycler.spareCount(), 1u);

    // Fired again from elsewhere, the same as a copy made afresh, and it flies the same.
    e->node()->setAnchoredPosition({-200, 50});
    const size_t built = fc->enemyBulletRecycler.builtCount();
    combat::EnemyAttacks::shotBullet(*e, 200);
    ASSERT_EQ(shots().size(), 1u);
    enemyBullet* again = shots().at(0);
    EXPECT_EQ(again, b);
    EXPECT_EQ(fc->enemyBulletRecycler.builtCount(), built);
    EXPECT_EQ(fc->enemyBulletRecycler.spareCount(), 0u);
    eng::Node* fresh = run->tools().setAObject(e->bulletNode.get(), fc->bulletNode.get(), {-200, 50});
    fresh->setRotation(200);
    fresh->getComponent<enemyBullet>()->initBullet(e, e->bulletScale, fc, 200, e->bullet);
    EXPECT_EQ(describe(*again->node()), describe(*fresh));
    step(eng::Scene::stepsFor(1.5));
    EXPECT_EQ(describe(*again->node()), describe(*fresh));
}

// Every way a projectile is spent gives it back, and one given back in the middle of a contact
// starts afresh: fired straight back at the creator in the same frame, it hits again.
TEST_F(Fight, EveryWayOfBeingSpentGivesTheProjectileBack) {
    struct Case {
        const char* how;
        int enemyId;
    };
    const Case cases[] = {{"border", 101}, {"creator", 101}, {"heal", 106}, {"lifetime", 101}};
    eng::Node* sky = fc->node()->find("arena/sky");
    ASSERT_NE(sky, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        emptyTheRoom();
        Foe* e = quiet(c.enemyId, 2, {0, 0});
        e->attr.fantanNum = 0;
        combat::EnemyAttacks::shotBullet(*e, 90);
        enemyBullet* b = shots().at(0);
        const std::string how = c.how;
        const size_t before = fc->enemyBulletRecycler.spareCount();
        if (how == "border") b->onTriggerEnter({sky, nullptr});
        if (how == "creator") b->onTriggerEnter({p->node(), nullptr});
        if (how == "heal") b->onTriggerEnter({make(101, 2, {300, 0})->node(), nullptr});
        if (how == "lifetime") {
            b->moveState = false;  // held in place: only its time can end it
            step(eng::Scene::stepsFor(enemyBullet::lifetime(0)) + 1);
        }
        EXPECT_FALSE(b->node()->activeSelf());
        EXPECT_FALSE(b->node()->isDestroying());
        EXPECT_EQ(fc->enemyBulletRecycler.spareCount(), before + 1);
    }

    emptyTheRoom();
    Foe* e = quiet(109, 2, {300, 100});  // a plain projectile
    e->attr.damage = 4;
    e->attr.criticalRatio = 0;
    p->attr.bloodMax = p->attr.bloodNow = 100;
    p->attr.ignoreNum = 0;
    auto fireAtCreator = [&] {
        combat::EnemyAttacks::shotBullet(*e, 0);
        shots().at(0)->node()->setWorldPosition(p->node()->worldPosition());
    };
    fireAtCreator();
    step();
    EXPECT_EQ(p->attr.bloodNow, 96);
    EXPECT_TRUE(shots().empty());
    fireAtCreator();
    step();
    EXPECT_EQ(p->attr.bloodNow, 92);
}

// The warned drop's marker goes back too and serves the next warning with its ring; the arena's
// reset leaves nothing flying and the spares on their shelf; a destroyed projectile stays gone.
TEST_F(Fight, MarkersComeBackAndTheArenaResetLeavesNothingFlying) {
    Foe* dropper = quiet(101, -8, {0, 0});
    combat::EnemyAttacks::fire(*dropper);
    ASSERT_EQ(enemyShots(), 1u);
    eng::Ref<eng::Node> marker(fc->bulletNode->child(fc->bulletNode->childCount() - 1));
    ASSERT_EQ(marker->childCount(), 1u);  // the ring
    const std::vector<std::string> first = describe(*marker);
    step(eng::Scene::stepsFor(2.0) + 1);
    ASSERT_TRUE(marker);
    EXPECT_FALSE(marker->activeSelf());
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_NE(shots()[0]->node(), marker.get());
    combat::EnemyAttacks::fire(*dropper);
    ASSERT_EQ(fc->bulletNode->child(fc->bulletNode->childCount() - 1), marker.get());
    EXPECT_EQ(marker->childCount(), 1u);
    // The same marker, column apart: fading in again from nothing, still and harmless.
    std::vector<std::string> now = describe(*marker), then = first;
    now[0].erase(0, now[0].find(" turned"));
    then[0].erase(0, then[0].find(" turned"));
    EXPECT_EQ(now, then);

    // The room's last death and, 2 s later, the arena's reset: nothing is left flying and
    // nothing destroyed is taken back, while the spares stay on their shelf.
    dropper->attr.fantanNum = 5;
    combat::EnemyAttacks::shotBullet(*dropper, 0);
    step(eng::Scene::stepsFor(2.0) + 1);  // the marker's drop falls
    ASSERT_EQ(shots().size(), 2u);
    const size_t spares = fc->enemyBulletRecycler.spareCount();
    EXPECT_EQ(spares, 1u);  // the marker
    dropper->changeBlood(BloodChange::Damage, dropper->attr.bloodNow);
    step(eng::Scene::stepsFor(2.0) + 1);
    EXPECT_EQ(enemyShots(), 0u);
    EXPECT_EQ(fc->enemyBulletRecycler.spareCount(), spares);
    Foe* next = quiet(101, -8, {0, 0});
    const size_t built = fc->enemyBulletRecycler.builtCount();
    combat::EnemyAttacks::fire(*next);
    EXPECT_EQ(fc->enemyBulletRecycler.builtCount(), built);
    EXPECT_EQ(fc->enemyBulletRecycler.spareCount(), 0u);
}
