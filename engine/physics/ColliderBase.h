#pragma once
#include "engine/core/Component.h"

namespace eng {

class PhysicsWorld;

// What every collider shares: Box2D colliders and the light projectile colliders alike.
class ColliderBase : public Component {
public:
    ColliderBase() = default;
    ColliderBase(const ColliderBase& other) : Component(other), isTrigger(other.isTrigger) {}

    // A trigger reports contacts and pushes nothing.
    bool isTrigger = false;

    // The node whose components hear this collider's contacts (its own node, and the
    // node of its rigidbody when that is a parent).
    virtual Node* listenerNode() const;

protected:
    PhysicsWorld* world() const;
};

}  // namespace eng
