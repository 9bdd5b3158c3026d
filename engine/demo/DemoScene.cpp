/*
 * Builds a self-running arena under the scene's root and sums it up in one line of text. After
 * build has laid out the nodes, the components drive themselves: the turret's routine creates
 * shots, each shot moves in its own update, and trigger contacts turn a shot at a border or raise
 * the zone's count. Tags link them: "ground" marks what a shot rebounds from, "playerBullet" what
 * the zone counts. Shots add their rebounds to the turret's counter through a pointer. report
 * looks the turret and zone up by path, so the node names used there and in build have to agree.
 */
#include "engine/demo/DemoScene.h"

#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/physics/ProjectileLayer.h"
#include "engine/physics/Rigidbody.h"
#include "engine/routine/Waits.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {

// Flies straight, turns back off the border, and goes after a few seconds.
class DemoShot final : public ComponentOf<DemoShot> {
public:
    static constexpr std::string_view kTypeName = "DemoShot";
    Vec2 velocity;
    float life = 4.0f;
    // Points into the turret that fired the shot, so that turret has to outlive it; null leaves
    // rebounds uncounted.
    int* rebounds = nullptr;

    void fields(FieldVisitor& v) override {
        v.field("velocity", velocity);
        v.field("life", life);
    }
    void update(float dt) override {
        node()->setAnchoredPosition(node()->anchoredPosition() + velocity * dt);
        life -= dt;
        if (life <= 0.0f) node()->destroy();
    }
    // The border's name picks the axis to flip: y for "sky" and "ground", x for the walls. A shot
    // flying at (277, 160) leaves a wall at (-277, 160). The flip doesn't look at the direction of
    // flight, so it relies on one enter per touch: a second one would send the shot back into the
    // border.
    void onTriggerEnter(const Contact& c) override {
        if (!c.other->compareTag("ground")) return;
        const std::string& n = c.other->name();
        if (n == "sky" || n == "ground") velocity.y = -velocity.y;
        else velocity.x = -velocity.x;
        if (rebounds) ++*rebounds;
    }
};

// Fires a ring of shots every few tenths of a second, turning as it goes.
class DemoTurret final : public ComponentOf<DemoTurret> {
public:
    static constexpr std::string_view kTypeName = "DemoTurret";
    int fired = 0;
    int rebounds = 0;

    void fields(FieldVisitor& v) override {
        v.field("fired", fired);
        v.field("rebounds", rebounds);
    }
    void start() override { startRoutine(fire(this)); }

    // The loop waits before it fires, so the first volley comes a quarter of a second after start.
    // Six shots every 0.25 s, each living 4 s, level off at about 96 in flight.
    static Routine fire(DemoTurret* self) {
        for (;;) {
            co_await eng::wait(0.25);
            self->volley();
        }
    }

    void volley() {
        Scene& s = *scene();
        float base = node()->rotation();
        for (int i = 0; i < 6; ++i) {
            // A sibling of the turret, so the turret's anchored position can be copied as it
            // stands: both are measured in the same parent.
            Node* shot = s.createNode("shot", node()->parent());
            shot->setTag("playerBullet");
            shot->setAnchoredPosition(node()->anchoredPosition());
            auto* d = shot->addComponent<DemoShot>();
            d->velocity = Vec2::fromAngle(base + static_cast<float>(i) * 60.0f) * 320.0f;
            d->rebounds = &rebounds;
            shot->addComponent<ProjectileCollider>()->setRadius(6);
            ++fired;
        }
        // Turns the next ring: from rotation 0 the shots leave at 0, 60 ... 300 degrees, then at
        // 11, 71 ... 311.
        node()->setRotation(base + 11.0f);
    }
};

// Wanders about; bumps into walls and into other walkers.
class DemoWalker final : public ComponentOf<DemoWalker> {
public:
    static constexpr std::string_view kTypeName = "DemoWalker";
    // Seconds until the next change of heading; starting at 0 makes the first update pick one.
    float timer = 0.0f;
    void update(float dt) override {
        timer -= dt;
        if (timer > 0.0f) return;
        Random& r = scene()->random();
        timer = r.rangeFloat(0.5f, 1.5f);
        // The Rigidbody is used without a check, so a walker's node must have one, as build sees
        // to.
        node()->getComponent<Rigidbody>()->setVelocity(Vec2::fromAngle(r.rangeFloat(0, 360)) * 150.0f);
    }
};

// Counts every projectile that enters it.
class DemoZone final : public ComponentOf<DemoZone> {
public:
    static constexpr std::string_view kTypeName = "DemoZone";
    int visits = 0;
    void fields(FieldVisitor& v) override { v.field("visits", visits); }
    // Counts entries, not different shots: one that rebounds and comes back counts again. Walkers
    // carry another tag and are passed over.
    void onTriggerEnter(const Contact& c) override {
        if (c.other->compareTag("playerBullet")) ++visits;
    }
};

void border(Scene& s, Node* arena, const char* name, Vec2 pos, Vec2 size) {
    Node* n = s.createNode(name, arena);
    n->setTag("ground");
    n->setAnchoredPosition(pos);
    n->setSizeDelta(size);
    n->addComponent<Collider>()->setSize(size);
}

}  // namespace

Node* DemoScene::build(Scene& scene) {
    Node* demo = scene.createNode("demo");
    Node* arena = scene.createNode("arena", demo);
    arena->setSizeDelta({1280, 600});
    // Each border's centre lies 10 outside the arena, so its inner face falls on the edge: 310 -
    // 10 = 600 / 2 and 650 - 10 = 1280 / 2. The walls are 640 high to close the corners.
    border(scene, arena, "sky", {0, 310}, {1300, 20});
    border(scene, arena, "ground", {0, -310}, {1300, 20});
    border(scene, arena, "wall1", {-650, 0}, {20, 640});
    border(scene, arena, "wall2", {650, 0}, {20, 640});

    Node* zone = scene.createNode("zone", arena);
    zone->setAnchoredPosition({300, 0});
    zone->setSizeDelta({160, 160});
    auto* zc = zone->addComponent<Collider>();
    zc->setSize({160, 160});
    zc->isTrigger = true;
    zone->addComponent<DemoZone>();
    scene.tweens().scaleTo(*zone, 1.2f, 1.0f).loops(-1, LoopType::Yoyo);

    for (int i = 0; i < 4; ++i) {
        Node* w = scene.createNode("walker" + std::to_string(i), arena);
        w->setTag("enemy");
        w->setAnchoredPosition({-400.0f + 120.0f * static_cast<float>(i), 150.0f});
        w->addComponent<Rigidbody>();
        auto* c = w->addComponent<Collider>();
        c->setShape(Collider::Shape::Circle);
        c->setRadius(24);
        w->addComponent<DemoWalker>();
    }

    Node* turret = scene.createNode("turret", arena);
    turret->addComponent<DemoTurret>();
    return demo;
}

std::string DemoScene::report(Scene& scene) {
    // A missing node or component gives zeros in the line, so this also works before build has
    // run.
    Node* t = scene.find("demo/arena/turret");
    Node* z = scene.find("demo/arena/zone");
    auto* turret = t ? t->getComponent<DemoTurret>() : nullptr;
    auto* zone = z ? z->getComponent<DemoZone>() : nullptr;
    char line[200];
    std::snprintf(
        line, sizeof line, "t=%.2fs in flight=%zu fired=%d rebounds=%d zone visits=%d routines=%zu tweens=%zu",
        scene.clock().time(), scene.physics().projectiles().size(), turret ? turret->fired : 0,
        turret ? turret->rebounds : 0, zone ? zone->visits : 0, scene.routines().count(), scene.tweens().count());
    return line;
}

}  // namespace eng
