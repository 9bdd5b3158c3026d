/*
 * Finds which node hears a collider's contacts and whether a component there wants stays, keeping
 * both answers until the scene's structureVersion() changes.
 */
#include "engine/physics/ColliderBase.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Node* ColliderBase::listenerNode() const {
    const Scene* s = scene();
    // Without a scene there is no version to compare, so the listener is looked up on each call.
    if (cachedListener_ && s && listenerVersion_ == s->structureVersion()) return cachedListener_;
    Rigidbody* rb = node()->getComponentInParent<Rigidbody>();
    cachedListener_ = rb ? rb->node() : node();
    listenerVersion_ = s ? s->structureVersion() : 0;
    return cachedListener_;
}

bool ColliderBase::hearsStay() const {
    const Scene* s = scene();
    if (s && stayVersion_ == s->structureVersion()) return hearsStay_;
    auto hears = [](const Node* n) {
        // Asked once per tree shape: a component that changes its answer later goes unnoticed
        // until the tree changes.
        for (const auto& c : n->components())
            if (c->wantsTriggerStay()) return true;
        return false;
    };
    const Node* listener = listenerNode();
    // The listener is often the collider's own node, which need not be searched twice.
    hearsStay_ = hears(node()) || (listener != node() && hears(listener));
    stayVersion_ = s ? s->structureVersion() : UINT64_MAX;
    return hearsStay_;
}

PhysicsWorld* ColliderBase::world() const {
    Scene* s = scene();
    return s ? &s->physics() : nullptr;
}

}  // namespace eng
