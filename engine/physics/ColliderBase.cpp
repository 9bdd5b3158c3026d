#include "engine/physics/ColliderBase.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {

Node* ColliderBase::listenerNode() const {
    if (Rigidbody* rb = node()->getComponentInParent<Rigidbody>()) return rb->node();
    return node();
}

PhysicsWorld* ColliderBase::world() const {
    Scene* s = scene();
    return s ? &s->physics() : nullptr;
}

}  // namespace eng
