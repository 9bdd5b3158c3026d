#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/PooledHashMap.h"
#include "engine/core/Vec2.h"

class b2World;
class b2Body;
class b2Fixture;

namespace eng {

class Scene;
class Node;
class ColliderBase;
class Collider;
class Rigidbody;
class ProjectileLayer;

// The scene's physics: a Box2D world (in metres, no gravity) for the bodies that collide,
// and the projectile layer for the light trigger movers. After each step the contacts are
// heard by both sides: trigger enter, stay (every physics step) and exit; solid collision
// enter. Nothing is heard in the middle of a step. Bodies at rest sleep; a collider that
// appears, is switched on, reshaped or moved wakes what it overlaps, so it is met all the same.
class PhysicsWorld {
public:
    static constexpr float kPixelsPerMetre = 50.0f;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step of dt seconds: move bodies that were moved by hand, simulate, write the
    // bodies back to their nodes, test the projectiles, then deliver the contacts.
    void step(float dt);

    ProjectileLayer& projectiles() { return *projectiles_; }
    b2World& box2d() { return *world_; }
    Scene& scene() { return scene_; }

    // Live Box2D colliders, in the order they came alive.
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // Active trigger and solid pairs of Box2D colliders (not counting projectiles).
    size_t pairCount() const { return pairs_.size(); }

    // Queued by Box2D's listener.
    void onBegin(b2Fixture* a, b2Fixture* b);
    void onEnd(b2Fixture* a, b2Fixture* b);

    // Called by the components.
    void addRigidbody(Rigidbody* body);
    void removeRigidbody(Rigidbody* body);
    void addCollider(Collider* collider);
    void removeCollider(Collider* collider);
    // Tell everyone touching this collider that the contact ended, at once.
    void endContactsOf(Collider* collider);

    static float toMetres(float pixels) { return pixels / kPixelsPerMetre; }
    static float toPixels(float metres) { return metres * kPixelsPerMetre; }

    enum class Event : uint8_t { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };
    // Tell both sides of a pair (used by the projectile layer too); false when the contact was
    // not told because one side is going, switched off or hidden.
    static bool deliver(Event event, ColliderBase* a, ColliderBase* b);

private:
    struct Pair {
        Collider* a;
        Collider* b;
        int touching;
        bool trigger;
        bool fresh;
        // Its enter was told; a pair that began unheard (one side going or hidden) ends unheard.
        bool told = false;
    };
    struct Queued {
        Collider* a;
        Collider* b;
        bool begin;
    };
    class Listener;

    void syncBodies();
    void syncCollider(Collider& c);
    void buildFixtures(Collider& c);
    // Wake the collider's body and every body whose fixtures overlap its fixtures' bounds.
    void wakeOverlapping(const Collider& c);
    // Wake every body whose fixtures overlap the bounds of this body's fixtures.
    void wakeOverlapping(b2Body* body);
    void dropFixtures(Collider& c);
    void writeBack();
    void handleQueue();
    Pair* findPair(Collider* a, Collider* b);
    void erasePair(size_t index);
    static uint64_t pairKey(const Collider* a, const Collider* b);

    Scene& scene_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<Listener> listener_;
    std::unique_ptr<ProjectileLayer> projectiles_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Pair> pairs_;
    // Lookups only, never iterated; its nodes come from a pool so pairs that come and go
    // cost no heap allocation once the pool has grown.
    PooledHashMap<uint64_t, size_t> pairIndex_;
    std::vector<Queued> queue_;
    std::vector<Pair> staying_;
};

}  // namespace eng
