#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "combat/BuiltCopies.h"
#include "engine/core/Ref.h"
#include "engine/core/Vec2.h"

namespace eng {
class Node;
}

namespace danmu::combat {

class enemyBullet;

// Where spent enemy projectiles go, to be fired again. Every shot is a copy of its shooter's
// parked projectile model; instead of building the copy anew (node, picture, collider) the
// volley takes a spare of the same kind (the same template, "bullet/" + name) and makes it an
// exact fresh copy of the model: transform, picture colour, which parts are enabled, the
// collider's shape and the projectile's own fields as the model has them. A room full of
// volleys builds projectiles only until it has as many as it ever had in flight at once.
//
// A warned drop's marker is a copy of the model with a copy of the warning ring under it; it is
// a kind of its own, so a spare marker keeps its ring.
//
// Spares wait hidden, their contacts ended and their lifetime stopped, on a shelf of their own
// beside the projectile parent, so clearing the arena does not take them. A projectile destroyed
// by something else, one this recycler did not make, or one that lost or gained a child is not
// taken back.
class EnemyBulletRecycler {
public:
    EnemyBulletRecycler();
    ~EnemyBulletRecycler();
    // Spares belong to one scene: a copy of a recycler starts empty.
    EnemyBulletRecycler(const EnemyBulletRecycler&);
    EnemyBulletRecycler& operator=(const EnemyBulletRecycler&) = delete;

    // A copy of the model as the last child of parent at the anchored position pos, with a copy
    // of ring under it when one is given: a spare of that kind made into the copy, or a new copy
    // when there is none. Nothing when parent is in no scene.
    eng::Node* copyOf(const eng::Node& model, eng::Node& parent, eng::Vec2 pos, const eng::Node* ring = nullptr);
    // Take back a spent projectile or marker. True when it waits for another shot; false when
    // it cannot serve again, and the caller destroys it as usual.
    bool takeBack(enemyBullet& spent);
    // Projectiles and markers waiting for a shot.
    size_t spareCount() const;
    // Projectiles and markers built because no spare one was free.
    size_t builtCount() const { return built_; }

    // Drop what is gone from the spare lists and the tallies and let them shrink to what is
    // left: between stations, where few projectiles are in flight.
    void trim();

private:
    // The spares of one kind: copies of models of this name, with a ring of this name or none.
    struct Kind {
        std::string model;
        std::string ring;
        // Children a copy of this kind holds.
        size_t children = 0;
        // Copies of this kind that may still exist; the spare list has room for all of them.
        BuiltCopies made;
        std::vector<eng::Ref<enemyBullet>> spares;
    };

    // The shelf the spares hang under, made with the first projectile taken back.
    eng::Ref<eng::Node> shelf_;
    std::vector<Kind> kinds_;
    size_t built_ = 0;
    // Copies of every kind that may still exist: the shelf's room.
    BuiltCopies copies_;
    // Children the shelf has room for.
    size_t shelfRoom_ = 0;

    // The kind of copies of this model with this ring, added when new.
    size_t kindOf(const eng::Node& model, const eng::Node* ring);
};

}  // namespace danmu::combat
