#include "engine/physics/ProjectileCollider.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ProjectileLayer.h"

namespace eng {

ProjectileCollider::ProjectileCollider(const ProjectileCollider& other)
    : ComponentOf(other), shape(other.shape), radius(other.radius), size(other.size), offset(other.offset) {}

void ProjectileCollider::fields(FieldVisitor& v) {
    v.field("shape", shape);
    v.field("radius", radius);
    v.field("size", size);
    v.field("offset", offset);
}

void ProjectileCollider::awake() { world()->projectiles().add(this); }

void ProjectileCollider::onActiveChanged(bool active) { world()->projectiles().setActive(this, active); }

void ProjectileCollider::endContacts() {
    if (PhysicsWorld* w = world()) w->projectiles().endContactsOf(this);
}

void ProjectileCollider::onDestroy() { world()->projectiles().remove(this); }

}  // namespace eng
