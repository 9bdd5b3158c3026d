/*
 * Fills a registry with the engine's built-in component types, each under its own kTypeName, and
 * leaves the interface types to registerUiComponents; a name already registered is replaced.
 */
#include "engine/resource/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ProjectileCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resource/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"

namespace eng {

void registerEngineComponents(ComponentRegistry& registry) {
    registry.add<Rigidbody>();
    registry.add<Collider>();
    registry.add<ProjectileCollider>();
    registry.add<AudioSource>();
    registerUiComponents(registry);
}

}  // namespace eng
