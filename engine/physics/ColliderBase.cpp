#include "engine/physics/ColliderBase.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Node* ColliderBase::listenerNode() const {
    const Scene* s = scene();
    if (cachedListener_ && s && listenerVersion_ == s->structureVersion()) return cachedListener_;
    Rigidbody* rb = node()->getComponentInParent<Rigidbody>();
    cachedListener_ = rb ? rb->node() : node();
    listenerVersion_ = s ? s->structureVersion() : 0;
    return cachedListener_;
}

PhysicsWorld* ColliderBase::world() const {
    Scene* s = scene();
    return s ? &s->physics() : nullptr;
}

}  // namespace eng
