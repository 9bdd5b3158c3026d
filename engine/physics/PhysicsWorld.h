#pragma once
#include <memory>

namespace eng {

class Scene;

// The scene's physics (filled in below).
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    void step(float dt);

private:
    Scene& scene_;
};

}  // namespace eng
