#pragma once
#include <string>

namespace eng {

class Scene;
class Node;

// A small scene that shows the engine's pieces working together: an arena with four
// borders, walkers that collide, a turret whose routine fires projectiles that rebound,
// a zone that counts what passes through it, and a pulsing tween.
class DemoScene {
public:
    // Build the demo under the scene's root; returns its top node "demo".
    static Node* build(Scene& scene);
    // One line of figures: projectiles in flight, rebounds, zone visits, time.
    static std::string report(Scene& scene);
};

}  // namespace eng
