#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/automation/FieldSetter.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/physics/ProjectileLayer.h"
#include "engine/physics/Rigidbody.h"

using namespace eng;

namespace {

// Writes "<self> enter <other>" and friends into a shared log.
class ContactLog final : public ComponentOf<ContactLog> {
public:
    static constexpr std::string_view kTypeName = "ContactLog";
    std::vector<std::string>* log = nullptr;
    bool destroySelfOnEnter = false;
    bool destroyOtherOnEnter = false;
    bool hideSelfOnEnter = false;
    ProjectileCollider* endOnEnter = nullptr;

    void onTriggerEnter(const Contact& c) override {
        note("enter", c);
        if (destroySelfOnEnter) node()->destroy();
        if (hideSelfOnEnter) node()->setActive(false);
        if (endOnEnter) std::exchange(endOnEnter, nullptr)->endContacts();
        if (destroyOtherOnEnter) c.other->destroy();
    }
    void onTriggerStay(const Contact& c) override { note("stay", c); }
    void onTriggerExit(const Contact& c) override { note("exit", c); }
    void onCollisionEnter(const Contact& c) override { note("hit", c); }

private:
    void note(const char* what, const Contact& c) {
        if (log) log->push_back(node()->name() + " " + what + " " + c.other->name());
    }
};

// Hears a trigger's beginning and end but not its stays.
class EntryLog final : public ComponentOf<EntryLog> {
public:
    static constexpr std::string_view kTypeName = "EntryLog";
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(const Contact& c) override { log->push_back(node()->name() + " enter " + c.other->name()); }
    void onTriggerExit(const Contact& c) override { log->push_back(node()->name() + " exit " + c.other->name()); }
};

struct World {
    std::vector<std::string> log;  // outlives the scene
    Scene scene;

    Node* body(const std::string& name, Vec2 pos, float radius, bool trigger = false) {
        Node* n = scene.createNode(name);
        n->setAnchoredPosition(pos);
        n->addComponent<Rigidbody>();
        auto* c = n->addComponent<Collider>();
        c->setShape(Collider::Shape::Circle);
        c->setRadius(radius);
        c->isTrigger = trigger;
        n->addComponent<ContactLog>()->log = &log;
        return n;
    }
    Node* zone(const std::string& name, Vec2 pos, Vec2 size, bool trigger = true) {
        Node* n = scene.createNode(name);
        n->setAnchoredPosition(pos);
        auto* c = n->addComponent<Collider>();
        c->setShape(Collider::Shape::Box);
        c->setSize(size);
        c->isTrigger = trigger;
        n->addComponent<ContactLog>()->log = &log;
        return n;
    }
    Node* projectile(const std::string& name, Vec2 pos, float radius) {
        Node* n = scene.createNode(name);
        n->setAnchoredPosition(pos);
        n->addComponent<ProjectileCollider>()->setRadius(radius);
        n->addComponent<ContactLog>()->log = &log;
        return n;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

using Lines = std::vector<std::string>;

}  // namespace

TEST(Physics, TriggerContactsBeginStayEveryStepAndEnd) {
    World w;
    w.zone("fire", {0, 0}, {100, 100});
    Node* player = w.body("player", {-200, 0}, 10);
    w.scene.step();
    EXPECT_TRUE(w.take().empty());

    player->setAnchoredPosition({0, 0});  // a teleport into the zone
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"fire enter player", "player enter fire"}));
    w.scene.step();
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"fire stay player", "player stay fire", "fire stay player", "player stay fire"}));

    player->setAnchoredPosition({200, 0});
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"fire exit player", "player exit fire"}));
    w.scene.step();
    EXPECT_TRUE(w.take().empty());
}

TEST(Physics, SolidBodiesCollideAndStop) {
    World w;
    w.zone("wall", {100, 0}, {20, 400}, false);
    Node* enemy = w.body("enemy", {0, 0}, 10);
    enemy->getComponent<Rigidbody>()->setVelocity({600, 0});
    w.scene.advance(30);
    EXPECT_EQ(w.take(), (Lines{"wall hit enemy", "enemy hit wall"}));
    // Pressed against the wall's left face, not through it.
    EXPECT_LT(enemy->worldPosition().x, w.scene.find("wall")->worldPosition().x - 15);
}

TEST(Physics, DestroyingOneSideInItsCallbackEndsTheContactForTheOther) {
    World w;
    Node* zone = w.zone("zone", {0, 0}, {100, 100});
    zone->getComponent<ContactLog>()->destroySelfOnEnter = true;
    Node* player = w.body("player", {0, 0}, 10);
    w.scene.step();
    // The zone heard the enter and destroyed itself: the player still hears its enter (it
    // is the same contact), then the exit when the zone goes at the end of the step.
    EXPECT_EQ(w.take(), (Lines{"zone enter player", "player enter zone", "player exit zone"}));
    EXPECT_EQ(w.scene.find("zone"), nullptr);
    w.scene.advance(3);
    EXPECT_TRUE(w.take().empty());
    EXPECT_EQ(w.scene.physics().pairCount(), 0u);
    (void)player;
}

TEST(Physics, ABodyHiddenInACallbackStartsNoContactThatStepAndEndsNoneLater) {
    World w;
    Node* player = w.body("player", {0, 0}, 10);
    w.zone("water", {0, 0}, {100, 100});
    w.zone("hole", {5, 0}, {100, 100});
    player->getComponent<ContactLog>()->hideSelfOnEnter = true;
    w.scene.step();
    // Whichever zone is told first shares the only enter; the other never begins.
    Lines first = w.take();
    ASSERT_EQ(first.size(), 2u);
    const std::string heard = first[0].rfind("player", 0) == 0 ? first[0].substr(first[0].rfind(' ') + 1)
                                                               : first[0].substr(0, first[0].find(' '));
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (Lines{heard + " enter player", "player enter " + heard}));
    // Hidden, the body leaves that one contact, and the other zone hears no exit either.
    w.scene.advance(2);
    Lines later = w.take();
    std::sort(later.begin(), later.end());
    EXPECT_EQ(later, (Lines{heard + " exit player", "player exit " + heard}));
    EXPECT_EQ(w.scene.physics().pairCount(), 0u);
}

TEST(Physics, DisablingAColliderEndsItsContactsAndEnablingBeginsThemAgain) {
    World w;
    Node* zone = w.zone("snow", {0, 0}, {100, 100});
    w.body("player", {0, 0}, 10);
    w.scene.step();
    w.take();
    zone->getComponent<Collider>()->setEnabled(false);
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"snow exit player", "player exit snow"}));
    zone->getComponent<Collider>()->setEnabled(true);
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"snow enter player", "player enter snow"}));
}

TEST(Physics, ResizingAColliderTakesEffectAtTheNextStep) {
    World w;
    Node* zone = w.zone("hole", {0, 0}, {10, 10});
    w.body("player", {60, 0}, 10);
    w.scene.step();
    EXPECT_TRUE(w.take().empty());
    zone->getComponent<Collider>()->setSize({200, 200});
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"hole enter player", "player enter hole"}));
}

// Bodies at rest fall asleep as Box2D lets them, yet a trigger the game makes, switches on,
// grows or moves over a sleeping body still meets it: the contact begins, stays every step while
// the body sleeps on, and ends when the trigger moves away from it.
TEST(Physics, TriggersMeetSleepingBodies) {
    struct Case {
        const char* name;
        // The zone before the body falls asleep (nothing when it does not exist yet).
        Node* (*before)(World&);
        // What the game does once the body sleeps; gives the zone over the body.
        Node* (*change)(World&, Node*);
    };
    const Case cases[] = {
        {"made", [](World&) -> Node* { return nullptr; },
         [](World& w, Node*) {
             return w.zone("zone", {0, 0}, {100, 100});
         }},
        {"switched on",
         [](World& w) {
             Node* z = w.zone("zone", {0, 0}, {100, 100});
             z->getComponent<Collider>()->setEnabled(false);
             return z;
         },
         [](World&, Node* z) {
             z->getComponent<Collider>()->setEnabled(true);
             return z;
         }},
        {"grown",
         [](World& w) {
             return w.zone("zone", {-60, 0}, {10, 10});
         },
         [](World&, Node* z) {
             z->getComponent<Collider>()->setSize({200, 200});
             return z;
         }},
        {"moved",
         [](World& w) {
             return w.zone("zone", {-300, 0}, {100, 100});
         },
         [](World&, Node* z) {
             z->setAnchoredPosition({0, 0});
             return z;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Node* zone = c.before(w);
        Node* player = w.body("player", {0, 0}, 10);
        w.scene.advance(Scene::stepsFor(1.0));
        const b2Body* body = player->getComponent<Rigidbody>()->body();
        ASSERT_FALSE(body->IsAwake());
        EXPECT_TRUE(w.take().empty());

        zone = c.change(w, zone);
        w.scene.step();
        EXPECT_EQ(w.take(), (Lines{"zone enter player", "player enter zone"}));
        w.scene.advance(Scene::stepsFor(1.0));
        EXPECT_FALSE(body->IsAwake());
        EXPECT_EQ(w.take().size(), 2u * static_cast<size_t>(Scene::stepsFor(1.0)));  // a stay a step each side

        zone->setAnchoredPosition({300, 0});
        w.scene.step();
        EXPECT_EQ(w.take(), (Lines{"zone exit player", "player exit zone"}));
    }
}

TEST(Physics, FrozenTimeRunsNoPhysics) {
    World w;
    w.zone("fire", {0, 0}, {100, 100});
    Node* player = w.body("player", {-200, 0}, 10);
    w.scene.step();
    w.scene.clock().setTimeScale(0);
    player->setAnchoredPosition({0, 0});
    w.scene.advance(5);
    EXPECT_TRUE(w.take().empty());
    w.scene.clock().setTimeScale(1);
    w.scene.step();
    EXPECT_EQ(w.take().size(), 2u);
}

TEST(Projectiles, HitCollidersButNeverEachOther) {
    World w;
    w.zone("enemy", {0, 0}, {40, 40});
    Node* a = w.projectile("wordA", {100, 0}, 5);
    w.projectile("wordB", {100, 0}, 5);  // overlapping its twin: no contact between them
    w.scene.step();
    EXPECT_TRUE(w.take().empty());
    a->setAnchoredPosition({0, 0});
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"wordA enter enemy", "enemy enter wordA"}));
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"wordA stay enemy", "enemy stay wordA"}));
    a->setAnchoredPosition({100, 0});
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"wordA exit enemy", "enemy exit wordA"}));
}

TEST(Projectiles, AWordDestroyedOnImpactEndsItsContact) {
    World w;
    w.zone("enemy", {0, 0}, {40, 40});
    Node* word = w.projectile("word", {0, 0}, 5);
    word->getComponent<ContactLog>()->destroySelfOnEnter = true;
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"word enter enemy", "enemy enter word", "enemy exit word"}));
    EXPECT_EQ(w.scene.physics().projectiles().size(), 0u);
}

TEST(Projectiles, AWordHiddenOnImpactTouchesNothingElseAndCanStartAfresh) {
    World w;
    w.zone("enemyA", {0, 0}, {40, 40});
    w.zone("enemyB", {10, 0}, {40, 40});
    Node* word = w.projectile("word", {5, 0}, 5);
    auto* log = word->getComponent<ContactLog>();
    log->hideSelfOnEnter = true;
    w.scene.step();
    // The first contact reaches both sides; the hidden word starts no second one.
    Lines first = w.take();
    ASSERT_EQ(first.size(), 2u);
    const std::string hit = first[0].substr(first[0].rfind(' ') + 1);
    EXPECT_EQ(first, (Lines{"word enter " + hit, hit + " enter word"}));
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"word exit " + hit, hit + " exit word"}));

    // Shown again where it touches: a new contact, told at the next step.
    log->hideSelfOnEnter = false;
    word->setActive(true);
    w.scene.step();
    EXPECT_EQ(w.take().size(), 4u);  // enters with both enemies, both sides
    // Ending its contacts at once: every side hears the exit now, and the word, still
    // touching, begins again at the next step instead of staying.
    word->getComponent<ProjectileCollider>()->endContacts();
    Lines ended = w.take();
    EXPECT_EQ(ended.size(), 4u);
    for (const std::string& line : ended) EXPECT_NE(line.find(" exit "), std::string::npos) << line;
    w.scene.step();
    Lines again = w.take();
    EXPECT_EQ(again.size(), 4u);
    for (const std::string& line : again) EXPECT_NE(line.find(" enter "), std::string::npos) << line;
}

TEST(Projectiles, EndingAContactInACallbackSkipsNoOtherContact) {
    World w;
    w.zone("enemy", {0, 0}, {40, 40});
    Node* first = w.projectile("first", {0, 0}, 5);
    Node* second = w.projectile("second", {0, 0}, 5);
    w.projectile("third", {0, 0}, 5);
    // The second word ends the first one's contact while the step's contacts are being told.
    second->getComponent<ContactLog>()->endOnEnter = first->getComponent<ProjectileCollider>();
    w.scene.step();
    Lines got = w.take();
    EXPECT_NE(std::find(got.begin(), got.end(), "first exit enemy"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "third enter enemy"), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), "enemy enter third"), got.end());
}

TEST(Projectiles, ATargetDestroyedEndsEveryProjectileContactWithIt) {
    World w;
    Node* enemy = w.zone("enemy", {0, 0}, {40, 40});
    w.projectile("w1", {0, 0}, 5);
    w.projectile("w2", {5, 5}, 5);
    w.scene.step();
    w.take();
    enemy->destroy();
    w.scene.step();
    Lines got = w.take();
    // Stays of this step, then the exits as the enemy goes.
    EXPECT_EQ(got.back(), "w2 exit enemy");
    EXPECT_NE(std::find(got.begin(), got.end(), "w1 exit enemy"), got.end());
    w.scene.step();
    EXPECT_TRUE(w.take().empty());
}

TEST(Projectiles, BoxesFollowRotationAndMissedCornersStayQuiet) {
    World w;
    Node* target = w.scene.createNode("target");
    target->setAnchoredPosition({0, 0});
    auto* c = target->addComponent<Collider>();
    c->setShape(Collider::Shape::Circle);
    c->setRadius(10);
    c->isTrigger = true;
    target->addComponent<ContactLog>()->log = &w.log;
    // A thin 100 x 4 box centred 40 px to the right of the target: misses it flat...
    Node* beam = w.scene.createNode("beam");
    beam->setAnchoredPosition({45, 30});
    auto* p = beam->addComponent<ProjectileCollider>();
    p->setShape(ProjectileCollider::Shape::Box);
    p->setSize({100, 4});
    beam->addComponent<ContactLog>()->log = &w.log;
    w.scene.step();
    EXPECT_TRUE(w.take().empty());
    // ...and reaches it once turned to point at it.
    beam->setRotation(33.7f);
    w.scene.step();
    EXPECT_EQ(w.take().size(), 2u);
}

TEST(Projectiles, CirclesMeetBoxesWhereTheBoxesAre) {
    // A 100 x 40 box at the origin, turned or not; a projectile of radius 10 placed around it.
    // Near a turned box's corner its bounding box overlaps where the box itself does not.
    struct Case {
        float degrees;
        Vec2 at;
        bool touches;
    };
    const Case cases[] = {
        {0, {0, 0}, true},                             // centre inside
        {0, {58, 0}, true},                            // reaching the short edge
        {0, {62, 0}, false},    {0, {0, 29}, true},    // reaching the long edge
        {0, {0, 31}, false},    {0, {56, 26}, true},   // round the corner: 7.2 from it
        {0, {58, 28}, false},                          // 11.3 from the corner, inside the bounding box's reach
        {45, {0, 0}, true},     {45, {30, 30}, true},  // along the turned long side
        {45, {38, -8}, false},                         // within the turned box's bounds, beside its side
        {45, {-10, 40}, false}, {90, {0, 58}, true},  {90, {58, 0}, false},
    };
    for (const Case& c : cases) {
        World w;
        Node* box = w.zone("box", {0, 0}, {100, 40});
        box->setRotation(c.degrees);
        w.projectile("shot", c.at, 10);
        w.scene.step();
        EXPECT_EQ(!w.take().empty(), c.touches) << c.degrees << " degrees, at " << c.at.x << "," << c.at.y;
    }
}

TEST(Projectiles, SwitchedOffInEveryWayTheyEndAndLaterBeginAgain) {
    struct Case {
        const char* how;
        void (*off)(Node& word, Node& shelf);
        void (*on)(Node& word, Node& shelf);
    };
    const Case cases[] = {
        {"hidden", [](Node& word, Node&) { word.setActive(false); }, [](Node& word, Node&) { word.setActive(true); }},
        {"parent hidden", [](Node& word, Node&) { word.parent()->setActive(false); },
         [](Node& word, Node&) { word.parent()->setActive(true); }},
        {"collider off", [](Node& word, Node&) { word.getComponent<ProjectileCollider>()->setEnabled(false); },
         [](Node& word, Node&) { word.getComponent<ProjectileCollider>()->setEnabled(true); }},
        {"moved to a hidden shelf", [](Node& word, Node& shelf) { word.parent()->setParent(&shelf); },
         [](Node& word, Node& shelf) { word.parent()->setParent(shelf.parent()->child("stage")); }},
    };
    for (const Case& c : cases) {
        World w;
        w.zone("enemy", {0, 0}, {40, 40});
        Node* shelf = w.scene.createNode("shelf");
        shelf->setActive(false);
        Node* danmu = w.scene.createNode("danmu", w.scene.createNode("stage"));
        Node* word = w.projectile("word", {0, 0}, 5);
        word->setParent(danmu);
        w.scene.step();
        ASSERT_EQ(w.take().size(), 2u) << c.how;
        c.off(*word, *shelf);
        w.scene.step();
        EXPECT_EQ(w.take(), (Lines{"word exit enemy", "enemy exit word"})) << c.how;
        w.scene.step();
        EXPECT_TRUE(w.take().empty()) << c.how;
        c.on(*word, *shelf);
        w.scene.step();
        EXPECT_EQ(w.take(), (Lines{"word enter enemy", "enemy enter word"})) << c.how;
    }
}

TEST(Projectiles, ContactsReachTheRigidbodyAboveAsTheTreeIsNow) {
    // The listener is looked up once and kept: moving the projectile, or a rigidbody coming
    // or going above it, must still change who hears.
    World w;
    w.zone("enemy", {0, 0}, {40, 40});
    Node* ship = w.scene.createNode("ship");
    ship->addComponent<ContactLog>()->log = &w.log;
    Node* free = w.scene.createNode("free");
    Node* shield = w.projectile("shield", {0, 0}, 5);
    auto heard = [&](const std::string& who) {
        Lines got = w.take();
        return std::find(got.begin(), got.end(), who + " stay enemy") != got.end();
    };
    w.scene.step();
    w.take();
    shield->setParent(ship, true);
    w.scene.step();
    EXPECT_FALSE(heard("ship")) << "no rigidbody above yet";
    auto* rb = ship->addComponent<Rigidbody>();
    w.scene.step();
    EXPECT_TRUE(heard("ship"));
    shield->setParent(free, true);
    w.scene.step();
    EXPECT_FALSE(heard("ship")) << "moved away";
    shield->setParent(ship, true);
    w.scene.step();
    EXPECT_TRUE(heard("ship"));
    ship->removeComponent(rb);
    w.scene.step();  // it goes at the end of this step
    w.take();
    w.scene.step();
    EXPECT_FALSE(heard("ship")) << "the rigidbody removed";
}

TEST(Physics, StaysReachBothSidesWhileEitherHearsThem) {
    // A stay nobody hears is not delivered; one that either side hears reaches both, and a
    // listener that joins during a contact hears the stays from the next step on.
    struct Case {
        const char* what;
        bool projectile;  // a projectile, or a Box2D body
        bool moverHears, zoneHears;
    };
    const Case cases[] = {
        {"projectile, zone hears", true, false, true},    {"projectile, projectile hears", true, true, false},
        {"projectile, nobody hears", true, false, false}, {"body, zone hears", false, false, true},
        {"body, body hears", false, true, false},         {"body, nobody hears", false, false, false},
    };
    for (const Case& c : cases) {
        World w;
        Node* zone = w.zone("zone", {0, 0}, {100, 100});
        Node* mover = c.projectile ? w.projectile("mover", {300, 0}, 5) : w.body("mover", {300, 0}, 5, true);
        for (Node* n : {zone, mover}) {
            if (n == zone ? c.zoneHears : c.moverHears) continue;
            n->removeComponent(n->getComponent<ContactLog>());  // at the end of the step
            n->addComponent<EntryLog>()->log = &w.log;
        }
        w.scene.step();
        mover->setAnchoredPosition({0, 0});
        w.scene.step();
        ASSERT_EQ(w.take().size(), 2u) << c.what;
        w.scene.step();
        Lines stays;
        if (c.zoneHears) stays.push_back("zone stay mover");
        if (c.moverHears) stays.push_back("mover stay zone");
        EXPECT_EQ(w.take(), stays) << c.what;
        if (c.zoneHears || c.moverHears) continue;
        mover->addComponent<ContactLog>()->log = &w.log;
        w.scene.step();
        EXPECT_EQ(w.take(), (Lines{"mover stay zone"})) << c.what << ": a listener joined";
    }
}

// On entering contact with a node of this name, gives its own node a stay listener.
class Recruiter final : public ComponentOf<Recruiter> {
public:
    static constexpr std::string_view kTypeName = "Recruiter";
    std::vector<std::string>* log = nullptr;
    std::string recruitOn;
    void onTriggerEnter(const Contact& c) override {
        if (c.other->name() == recruitOn) node()->addComponent<ContactLog>()->log = log;
    }
};

TEST(Physics, StaysGoWhereTheListenersAreWhenDelivered) {
    // Heard only at the rigidbody above the collider, by either kind of collider.
    for (bool projectile : {false, true}) {
        World w;
        Node* zone = w.zone("zone", {0, 0}, {100, 100});
        zone->removeComponent(zone->getComponent<ContactLog>());
        zone->addComponent<EntryLog>()->log = &w.log;
        Node* ship = w.scene.createNode("ship");
        ship->setAnchoredPosition({300, 0});
        ship->addComponent<Rigidbody>();
        ship->addComponent<ContactLog>()->log = &w.log;
        Node* hull = ship->createChild("hull");
        if (projectile) {
            hull->addComponent<ProjectileCollider>()->setRadius(5);
        } else {
            auto* c = hull->addComponent<Collider>();
            c->setShape(Collider::Shape::Circle);
            c->setRadius(5);
            c->isTrigger = true;
        }
        w.scene.step();
        ship->setAnchoredPosition({0, 0});
        w.scene.step();
        w.take();
        w.scene.step();
        EXPECT_EQ(w.take(), (Lines{"ship stay zone"})) << (projectile ? "projectile" : "body");
    }
    // A listener that an earlier callback of the same delivery adds hears that step's stays.
    World w;
    Node* zone = w.zone("zone", {0, 0}, {100, 100});
    zone->removeComponent(zone->getComponent<ContactLog>());
    auto* recruiter = zone->addComponent<Recruiter>();
    recruiter->log = &w.log;
    recruiter->recruitOn = "late";
    Node* late = w.projectile("late", {300, 0}, 5);  // before the other in the layer
    Node* early = w.projectile("early", {0, 0}, 5);
    for (Node* n : {late, early}) n->removeComponent(n->getComponent<ContactLog>());
    w.scene.step();
    w.scene.step();
    w.take();
    late->setAnchoredPosition({0, 0});
    w.scene.step();
    // (The new listener hears the rest of the enter that added it too.)
    EXPECT_EQ(w.take(), (Lines{"zone enter late", "zone stay early"}));
}

TEST(Projectiles, AShapeChangedInFlightIsTheOneTested) {
    // The layer keeps its own copy of each shape: every way of changing one must reach it.
    World w;
    w.zone("zone", {0, 0}, {100, 100});
    Node* word = w.projectile("word", {70, 0}, 5);
    auto* p = word->getComponent<ProjectileCollider>();
    w.scene.step();
    EXPECT_TRUE(w.take().empty());
    p->setRadius(25);
    w.scene.step();
    EXPECT_EQ(w.take().size(), 2u) << "grown";
    FieldSetter::set(*p, "radius", "5");
    w.scene.step();
    EXPECT_EQ(w.take(), (Lines{"word exit zone", "zone exit word"})) << "shrunk through its fields";
    p->setOffset({-20, 0});
    w.scene.step();
    EXPECT_EQ(w.take().size(), 2u) << "moved off its centre";
    p->setOffset({});
    w.scene.step();
    w.take();
    p->setShape(ProjectileCollider::Shape::Box);
    p->setSize({60, 4});
    w.scene.step();
    EXPECT_EQ(w.take().size(), 2u) << "a long box";
}

TEST(Physics, ShapesCoverWhatTheySay) {
    // Each shape sits at the origin; a tiny projectile probes points inside and outside it.
    struct Case {
        Collider::Shape shape;
        Vec2 size;
        float radius;
        Vec2 probe;
        bool inside;
    };
    const Case cases[] = {
        {Collider::Shape::Circle, {}, 20, {14, 14}, true},       {Collider::Shape::Circle, {}, 20, {16, 16}, false},
        {Collider::Shape::Box, {60, 20}, 0, {28, 8}, true},      {Collider::Shape::Box, {60, 20}, 0, {28, 13}, false},
        {Collider::Shape::Capsule, {20, 60}, 0, {0, 28}, true},   // in the top cap
        {Collider::Shape::Capsule, {20, 60}, 0, {9, 27}, false},  // beside the cap's curve
        {Collider::Shape::Capsule, {20, 60}, 0, {9, 0}, true},    // in the middle
        {Collider::Shape::Capsule, {60, 20}, 0, {28, 0}, true},   // lying down
        {Collider::Shape::Capsule, {60, 20}, 0, {0, 13}, false},
    };
    for (const Case& c : cases) {
        World w;
        Node* target = w.scene.createNode("target");
        auto* col = target->addComponent<Collider>();
        col->setShape(c.shape);
        col->setSize(c.size);
        col->setRadius(c.radius);
        col->isTrigger = true;
        w.projectile("probe", c.probe, 0.5f);
        w.scene.step();
        EXPECT_EQ(!w.take().empty(), c.inside)
            << "shape " << static_cast<int>(c.shape) << " probe " << c.probe.x << "," << c.probe.y;
    }
}
