/*
 * Registers the component with the scene's physics world on awake and removes it on destroy. A
 * velocity set here waits in a pending value, which reads prefer to the Box2D body's.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

// The body, pending velocity and sync state stay at their defaults, so two components never share
// one b2Body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : ComponentOf(other),
      type(other.type),
      fixedRotation(other.fixedRotation),
      linearDamping(other.linearDamping),
      density(other.density) {}

Vec2 Rigidbody::velocity() const {
    if (hasPendingVelocity_ || !body_) return pendingVelocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {PhysicsWorld::toPixels(v.x), PhysicsWorld::toPixels(v.y)};
}

void Rigidbody::setVelocity(Vec2 v) {
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}

void Rigidbody::fields(FieldVisitor& v) {
    v.field("type", type);
    v.field("fixedRotation", fixedRotation);
    v.field("linearDamping", linearDamping);
    v.field("density", density);
    Vec2 vel = velocity();
    v.field("velocity", vel);
    // Set only on a change, so a visitor that merely reads leaves no pending velocity.
    if (vel != velocity()) setVelocity(vel);
}

void Rigidbody::awake() { scene()->physics().addRigidbody(this); }

void Rigidbody::onDestroy() { scene()->physics().removeRigidbody(this); }

}  // namespace eng
