/*
 * Keeps a projectile's shape and passes changes to it, and to its active state, on to the
 * projectile layer, which tests its own copy. The slot given in awake() links the two until
 * onDestroy().
 */
#include "engine/physics/ProjectileCollider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileLayer.h"

namespace eng {

// slot_ is not copied, so the copy stays unregistered at -1 until its own awake().
ProjectileCollider::ProjectileCollider(const ProjectileCollider& other)
    : ComponentOf(other), shape_(other.shape_), radius_(other.radius_), size_(other.size_), offset_(other.offset_) {}

void ProjectileCollider::fields(FieldVisitor& v) {
    v.field("shape", shape_);
    v.field("radius", radius_);
    v.field("size", size_);
    v.field("offset", offset_);
    // A visitor may have written any of them.
    reshaped();
}

void ProjectileCollider::setShape(Shape shape) {
    shape_ = shape;
    reshaped();
}

void ProjectileCollider::setRadius(float radius) {
    radius_ = radius;
    reshaped();
}

void ProjectileCollider::setSize(Vec2 size) {
    size_ = size;
    reshaped();
}

void ProjectileCollider::setOffset(Vec2 offset) {
    offset_ = offset;
    reshaped();
}

void ProjectileCollider::copyShape(const ProjectileCollider& other) {
    shape_ = other.shape_;
    radius_ = other.radius_;
    size_ = other.size_;
    offset_ = other.offset_;
    reshaped();
}

void ProjectileCollider::reshaped() {
    // Not in a layer yet: add() reads the shape when awake() runs.
    if (slot_ < 0) return;
    if (PhysicsWorld* w = world()) w->projectiles().reshape(this);
}

void ProjectileCollider::awake() { world()->projectiles().add(this); }

// Switching off tells no exit here; the next step's test finds nothing and queues the exits.
void ProjectileCollider::onActiveChanged(bool active) { world()->projectiles().setActive(this, active); }

// The slot is kept, so a target still overlapped at the next step is entered anew.
void ProjectileCollider::endContacts() {
    if (PhysicsWorld* w = world()) w->projectiles().endContactsOf(this);
}

void ProjectileCollider::onDestroy() { world()->projectiles().remove(this); }

}  // namespace eng
