#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "arena/BuildKind.h"
#include "combat/enemyBullet.h"
#include "combat/word.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "tests/arena/ArenaFixture.h"

using namespace danmu;
using arena::BuildKind;

namespace {

class Zones : public test::InEmptyArena {
protected:
    // An enemy projectile of the plain kind at pos flying at angle degrees, without a shooter,
    // made by the run's recycler as a volley makes one.
    combat::enemyBullet* shot(eng::Vec2 pos, float angle) {
        eng::Node* n =
            fc->enemyBulletRecycler.copyOf(*run->tools().loadTemplate("bullet/bullet0"), *fc->bulletNode, pos);
        auto* b = n->getComponent<combat::enemyBullet>();
        b->initBullet(nullptr, 1.0f, fc, angle, "bullet0");
        return b;
    }
    static bool gone(const eng::Ref<eng::Node>& n) { return !n || n->isDestroying(); }
};

}  // namespace

// Each zone the creator walks into sets its state while it stays and clears it on leaving;
// entering again counts as a new entry. Silenced zones also hide the aim until the creator leaves.
TEST_F(Zones, TheCreatorsStatesFollowItInAndOut) {
    struct Case {
        BuildKind kind;
        bool player::*state;
    };
    const Case cases[] = {
        {BuildKind::Fire, &player::buildFireState},
        {BuildKind::Snow, &player::buildIceState},
        {BuildKind::Silenced, &player::buildJiaoxieState},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        arena::build* b = zone(static_cast<int>(c.kind), {300, 0});
        const bool silenced = c.kind == BuildKind::Silenced;
        fc->hud().shotNode->setActive(true);
        for (int visit = 0; visit < 2; ++visit) {
            putCreator({300, 0});
            step(30);
            EXPECT_TRUE(p->*c.state);
            EXPECT_EQ(fc->hud().shotNode->activeSelf(), !silenced);
            EXPECT_EQ(p->line->activeSelf(), !silenced);
            putCreator({-300, -100});
            step(2);
            EXPECT_FALSE(p->*c.state);
            EXPECT_TRUE(fc->hud().shotNode->activeSelf());
            EXPECT_TRUE(p->line->activeSelf());
        }
        b->node()->destroy();
        step();
    }
}

// Fire burns a tenth of the maximum for every full second inside, also when set down under a
// creator standing still; snow halves the walk.
TEST_F(Zones, FireBurnsEverySecondAndSnowSlows) {
    const int max = p->attr.bloodMax;
    zone(static_cast<int>(BuildKind::Fire), {0, -100});
    putCreator({0, -100});
    step(eng::Scene::stepsFor(2.5));
    EXPECT_EQ(p->attr.bloodNow, max - 2 * static_cast<int>(static_cast<float>(max) * 0.1f));

    zone(static_cast<int>(BuildKind::Snow), {400, -100});
    putCreator({400, -100});
    step(2);
    EXPECT_FLOAT_EQ(p->trueMoveSpeed, p->attr.moveSpeed / 2.0f);
}

// Figures standing still fall asleep in the physics, and a zone set down under one meets it all
// the same: a fire zone made under the still creator burns it, and a door made under a still
// enemy sends it to the partner door.
TEST_F(Zones, ZonesSetDownUnderStillFiguresMeetThem) {
    player* foe = enemyCombatant(false);
    foe->node()->setAnchoredPosition({300, 0});
    putCreator({0, -100});
    step(eng::Scene::stepsFor(1.0));
    const auto asleep = [](const eng::Node& n) { return !n.getComponent<eng::Rigidbody>()->body()->IsAwake(); };
    ASSERT_TRUE(asleep(*p->node()));
    ASSERT_TRUE(asleep(*foe->node()));

    const int max = p->attr.bloodMax;
    zone(static_cast<int>(BuildKind::Fire), {0, -100});
    arena::build* door = zone(static_cast<int>(BuildKind::Door), {300, 0});
    arena::build* partner = zone(static_cast<int>(BuildKind::Door), {-300, 150});
    door->connectDoor = partner;
    partner->connectDoor = door;
    step(eng::Scene::stepsFor(2.5));
    EXPECT_TRUE(p->buildFireState);
    EXPECT_EQ(p->attr.bloodNow, max - 2 * static_cast<int>(static_cast<float>(max) * 0.1f));
    EXPECT_NEAR(foe->node()->anchoredPosition().x, -300.0f, 2.0f);
    EXPECT_NEAR(foe->node()->anchoredPosition().y, 150.0f, 2.0f);
}

// Dark holes and water are solid: walking into one stops the creator at its edge.
TEST_F(Zones, SolidBuildingsStopTheCreator) {
    for (BuildKind kind : {BuildKind::DarkHole, BuildKind::Water}) {
        SCOPED_TRACE(static_cast<int>(kind));
        arena::build* b = zone(static_cast<int>(kind), {0, 0});
        putCreator({0, -160});
        run->scene().input().keyDown(eng::Key::W);
        step(eng::Scene::stepsFor(1.0));
        run->scene().input().releaseAll();
        EXPECT_LT(creatorAt().y, -80.0f);
        EXPECT_GT(creatorAt().y, -110.0f);
        b->node()->destroy();
        step();
    }
}

// A dark hole swallows enemy projectiles (back to the run's recycler, to be fired again) and
// neutral characters; a word leaves play but stays with its danmu. Water lets projectiles pass.
TEST_F(Zones, DarkHolesSwallowProjectilesWaterLetsThemPass) {
    zone(static_cast<int>(BuildKind::DarkHole), {300, 0});
    zone(static_cast<int>(BuildKind::Water), {-300, 0});
    const size_t spares = fc->enemyBulletRecycler.spareCount();
    eng::Ref<eng::Node> swallowed(shot({300, 0}, 0)->node());
    eng::Ref<eng::Node> passing(shot({-300, 0}, 0)->node());
    eng::Node* w = run->tools().setAObject(run->tools().loadTemplate("word"), fc->bulletNode.get(), {300, 20});
    eng::Ref<eng::Node> word(w);
    step(2);
    ASSERT_FALSE(gone(swallowed));
    EXPECT_FALSE(swallowed->activeSelf());
    EXPECT_NE(swallowed->parent(), fc->bulletNode.get());
    EXPECT_EQ(fc->enemyBulletRecycler.spareCount(), spares + 1);
    EXPECT_FALSE(gone(passing));
    ASSERT_FALSE(gone(word));
    EXPECT_FALSE(word->activeSelf());
    step(eng::Scene::stepsFor(0.5));
    EXPECT_GT(passing->anchoredPosition().x, -250.0f);
}

// A projectile entering a door comes out of its partner flying as before, and the partner does
// not send it back while it is still inside; the partner is armed again once it has left.
TEST_F(Zones, DoorsMoveWhatEntersToTheirPartner) {
    arena::build* a = zone(static_cast<int>(BuildKind::Door), {-300, 0});
    arena::build* b = zone(static_cast<int>(BuildKind::Door), {300, 100});
    a->connectDoor = b;
    b->connectDoor = a;
    combat::enemyBullet* s = shot({-420, 0}, 0);
    eng::Ref<eng::Node> n(s->node());
    step(eng::Scene::stepsFor(0.4));
    ASSERT_FALSE(gone(n));
    EXPECT_GT(n->anchoredPosition().y, 60.0f);
    EXPECT_GT(n->anchoredPosition().x, 260.0f);
    EXPECT_EQ(s->sideX, 1);
    EXPECT_FALSE(b->canRay);
    step(eng::Scene::stepsFor(0.6));
    EXPECT_GT(n->anchoredPosition().x, 360.0f);
    EXPECT_TRUE(b->canRay);

    // The creator walks through too.
    putCreator({-300, 0});
    step(3);
    EXPECT_NEAR(creatorAt().x, 300.0f, 2.0f);
    EXPECT_NEAR(creatorAt().y, 100.0f, 2.0f);
}

// A boss's fire zone is circular and goes after 15 s; a building of the room stays.
TEST_F(Zones, FireZonesLastFifteenSeconds) {
    fc->setFireZone({200, 100});
    ASSERT_EQ(fc->buildMother->childCount(), 1u);
    eng::Ref<eng::Node> fire(fc->buildMother->child(0));
    auto* b = fire->getComponent<arena::build>();
    EXPECT_EQ(b->type, static_cast<int>(BuildKind::Fire));
    EXPECT_TRUE(b->circleBack->activeSelf());
    EXPECT_FALSE(b->squareBack->activeSelf());
    EXPECT_EQ(b->useImage->spriteName(), "image/qita/qita:fire");
    eng::Ref<eng::Node> stays(zone(static_cast<int>(BuildKind::Water), {-200, 0})->node());
    step(eng::Scene::stepsFor(14.9));
    EXPECT_FALSE(gone(fire));
    step(eng::Scene::stepsFor(0.2));
    EXPECT_TRUE(gone(fire));
    EXPECT_FALSE(gone(stays));
}

// A zone that goes while the creator stands in it (its time up, the room cleared) lets go of it:
// no burn, slow or mute stays behind with no zone anywhere.
TEST_F(Zones, AZoneThatGoesLetsGoOfTheCreatorInIt) {
    struct Case {
        BuildKind kind;
        bool player::*state;
        bool byRoomClear;
    };
    const Case cases[] = {
        {BuildKind::Fire, &player::buildFireState, false},
        {BuildKind::Snow, &player::buildIceState, false},
        {BuildKind::Silenced, &player::buildJiaoxieState, false},
        {BuildKind::Silenced, &player::buildJiaoxieState, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        fc->hud().shotNode->setActive(true);
        putCreator({300, 0});
        zone(static_cast<int>(c.kind), {300, 0}, 1, 1.0f, c.byRoomClear ? -1.0f : 1.0f);
        step(20);
        ASSERT_TRUE(p->*c.state);
        if (c.byRoomClear) {
            for (size_t i = 0; i < fc->buildMother->childCount(); ++i) fc->buildMother->child(i)->destroy();
            step();
        } else {
            step(eng::Scene::stepsFor(1.0));
        }
        EXPECT_FALSE(p->*c.state);
        EXPECT_TRUE(fc->hud().shotNode->activeSelf());
        EXPECT_TRUE(p->line->activeSelf());
    }
}
