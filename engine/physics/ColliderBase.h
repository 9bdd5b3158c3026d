#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace eng {

class PhysicsWorld;

// What every collider shares: Box2D colliders and the light projectile colliders alike.
class ColliderBase : public Component {
public:
    ColliderBase() = default;
    // A copy looks its listener up afresh.
    ColliderBase(const ColliderBase& other) : Component(other), isTrigger(other.isTrigger) {}

    // A trigger reports contacts and pushes nothing.
    bool isTrigger = false;

    // The node whose components hear this collider's contacts (its own node, and the
    // node of its rigidbody when that is a parent). Looked up once and kept while the scene's
    // tree keeps its shape (see Scene::structureVersion).
    virtual Node* listenerNode() const;
    // Whether a component on this collider's node or its listener node hears stays (see
    // Component::wantsTriggerStay), kept while the scene's tree keeps its shape.
    bool hearsStay() const;

protected:
    PhysicsWorld* world() const;

private:
    mutable Node* cachedListener_ = nullptr;
    mutable uint64_t listenerVersion_ = 0;
    mutable bool hearsStay_ = true;
    // The tree shape hearsStay_ was found in; none yet at first.
    mutable uint64_t stayVersion_ = UINT64_MAX;
};

}  // namespace eng
