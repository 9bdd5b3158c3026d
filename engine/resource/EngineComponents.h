#pragma once

namespace eng {

class ComponentRegistry;

// Register every component type the engine itself offers (physics, sound and interface),
// so templates can name them.
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace eng
