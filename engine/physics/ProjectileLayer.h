#pragma once
#include <box2d/b2_collision.h>

#include <cstdint>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

class Collider;
class Node;
class ProjectileCollider;
class b2FixtureProxy;

// Tests the light projectile colliders against the Box2D colliders after each physics
// step, through a grid of the targets rebuilt every step. Projectiles never test each
// other. Circles are tested against circles and boxes directly; a box projectile goes
// through Box2D's overlap test. A switched-off projectile is passed over once its contacts
// have ended. Each projectile keeps up to kMaxContacts contacts at once. A stay is delivered
// only where a component on one side or the other hears stays, as the tree is when it is
// delivered. Nothing is allocated per step once the arrays have grown to the scene's size.
class ProjectileLayer {
public:
    static constexpr int kMaxContacts = 8;

    explicit ProjectileLayer(PhysicsWorld& world);
    ~ProjectileLayer();
    ProjectileLayer(const ProjectileLayer&) = delete;
    ProjectileLayer& operator=(const ProjectileLayer&) = delete;

    void add(ProjectileCollider* projectile);
    void remove(ProjectileCollider* projectile);
    // The projectile was switched on or off, or its node shown or hidden: one that is off is
    // passed over once its contacts have ended.
    void setActive(ProjectileCollider* projectile, bool active);
    // A target is going away: end every projectile's contact with it.
    void endContactsWith(Collider* target);
    // End every contact of this projectile now (both sides hear the exit); it stays in the
    // layer and its next test starts afresh, so what it touches then is a new contact.
    void endContactsOf(ProjectileCollider* projectile);
    // The projectile's shape changed: take the new one.
    void reshape(ProjectileCollider* projectile);
    // Test every projectile and deliver the contacts.
    void step();
    // Let the arrays a busy moment grew shrink to what the layer holds now (between steps).
    void shrinkToFit();

    size_t size() const { return entries_.size(); }
    // Candidate tests and exact tests made in the last step (for benchmarks).
    size_t lastCandidateTests() const { return candidateTests_; }

private:
    // What the step reads of a projectile, so that it need not read the projectile itself: a
    // copy of its shape and whether it is on, in a small entry, with its contacts apart.
    struct Entry {
        ProjectileCollider* projectile;
        // Its node, for the world matrix.
        Node* node;
        // The shape's centre in the node's units, and a circle's radius (x) or a box's half size.
        Vec2 offset;
        Vec2 extent;
        uint8_t count;
        // Active and enabled, as last told (a dying one stays so until it is removed: the
        // test asks its node).
        bool active;
        bool box;
        // Whether its side hears stays (ColliderBase::hearsStay, kept here so that asking reads
        // no projectile): 0 or 1, or kUnknown until asked in this shape of the tree.
        uint8_t hearsStay;
    };
    static constexpr uint8_t kUnknown = 2;
    struct alignas(64) Contacts {
        Collider* with[kMaxContacts];
    };
    struct Target {
        Collider* collider;
        const void* fixture;
        b2AABB box;
        // Its shape in world metres as this step found it, for circles to be tested against
        // directly: a circle's centre and radius, or a polygon's skin radius and its corners
        // and edge normals in corners_ and normals_; Other goes through Box2D's overlap test.
        enum class Kind : uint8_t { Circle, Polygon, Other } kind;
        uint8_t count;
        // Whether a component on its side hears stays, as for Entry; asked only of targets that
        // something stays in.
        uint8_t hearsStay;
        uint32_t first;
        b2Vec2 centre;
        float radius;
    };
    struct Event {
        ProjectileCollider* projectile;  // nothing once a callback has ended the contact
        Collider* target;
        // The projectile's node, so that the delivery can ask for it ahead.
        Node* node;
        PhysicsWorld::Event kind;
    };
    // A stay that neither side heard when it was found, and the place among the events it
    // would have had: passed over, unless a callback of the delivery changes the tree before
    // that place (a listener added, say), when it is asked again there.
    struct Unheard {
        ProjectileCollider* projectile;  // nothing once a callback has ended the contact
        Collider* target;
        size_t at;
    };

    void buildTargets();
    // Drop one contact from a projectile's list without telling anyone.
    void forget(ProjectileCollider* projectile, Collider* target);
    // Take target out of the entry's contacts; false when it was not among them.
    static bool dropContact(Entry& entry, Contacts& contacts, Collider* target);
    // Void the projectile's events of this step and tell the exits of these contacts.
    void endAll(ProjectileCollider* projectile, const Collider* const* contacts, int count);
    // Void this step's events and unheard stays that match.
    template <typename Match>
    void voidWhere(Match match);
    // Deliver the stays placed up to this event that someone hears now, if the tree has changed.
    void unheardUpTo(size_t place, bool treeChanged, size_t& cursor);
    void test(Entry& entry, Contacts& contacts);
    // The entry's or target's hearsStay, asked of its collider once in each shape of the tree.
    static bool hearsStay(Entry& entry);
    static bool hearsStay(Target& target);
    // The projectile's entry, or nothing when it is not in this layer.
    Entry* entryOf(const ProjectileCollider* projectile);

    PhysicsWorld& world_;
    std::vector<Entry> entries_;
    // Each entry's contacts of the last step, in the same order as entries_.
    std::vector<Contacts> contacts_;
    // The scene's tree shape the entries' hearsStay were found in.
    uint64_t stayVersion_ = 0;
    std::vector<Target> targets_;
    std::vector<b2Vec2> corners_;
    std::vector<b2Vec2> normals_;
    std::vector<uint32_t> stamps_;
    std::vector<uint32_t> cellStart_;
    std::vector<uint32_t> cellItems_;
    std::vector<Event> events_;
    std::vector<Unheard> unheard_;
    float cellSize_ = 0.75f;
    // Cells per metre: a multiplication where a division would stand in the tests.
    float cellsPerMetre_ = 1.0f / 0.75f;
    float originX_ = 0, originY_ = 0;
    int nx_ = 0, ny_ = 0;
    uint32_t stamp_ = 0;
    size_t candidateTests_ = 0;
};

}  // namespace eng
