/*
 * Signs the collider on and off with the physics world, and raises version_ when a field visitor
 * alters its settings.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

// Until a listener has been set, the collider's own node stands in.
Node* Collider::listenerNode() const { return listener_ ? listener_ : node(); }

// Bodies, fixtures and the listener are left at their defaults, so a copy does not share the
// original's Box2D objects.
Collider::Collider(const Collider& other)
    : ComponentOf(other), shape_(other.shape_), size_(other.size_), radius_(other.radius_), offset_(other.offset_) {}

void Collider::fields(FieldVisitor& v) {
    // The visitor works on copies, so a visit that changes nothing leaves version_ alone.
    Shape s = shape_;
    Vec2 sz = size_, off = offset_;
    float r = radius_;
    bool trig = isTrigger;
    v.field("shape", s);
    v.field("size", sz);
    v.field("radius", r);
    v.field("offset", off);
    v.field("isTrigger", trig);
    if (s != shape_ || sz != size_ || r != radius_ || off != offset_ || trig != isTrigger) {
        shape_ = s;
        size_ = sz;
        radius_ = r;
        offset_ = off;
        isTrigger = trig;
        ++version_;
    }
}

void Collider::awake() { world()->addCollider(this); }

void Collider::onDestroy() { world()->removeCollider(this); }

}  // namespace eng
