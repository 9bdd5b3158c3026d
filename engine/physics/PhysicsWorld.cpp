#include "engine/physics/PhysicsWorld.h"

namespace eng {
PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(float dt) { (void)dt; (void)scene_; }
}  // namespace eng
