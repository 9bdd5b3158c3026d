/*
 * Keeps a component's cached active flag in step with its node and passes routine calls on to the
 * scene. Without a scene the routine calls do nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace eng {

Scene* Component::scene() const { return node_ ? node_->scene() : nullptr; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshActive();
}

void Component::refreshActive() {
    // A component without a node counts as inactive, even when enabled.
    const bool now = enabled_ && node_ && !node_->isDestroying() && node_->activeInHierarchy();
    if (now == activeAndEnabled_) return;
    activeAndEnabled_ = now;
    // Before awake and after retirement only the flag is updated; the scene is not told.
    if (!awake_ || retired_) return;
    if (Scene* s = scene()) s->activityChanged(this);
}

bool Component::isDying() const { return node_ && node_->isDestroying(); }

RoutineHandle Component::startRoutine(Routine routine) {
    Scene* s = scene();
    if (!s) return {};
    startedRoutines_ = true;
    return s->routines().start(std::move(routine), this);
}

void Component::stopRoutine(RoutineHandle handle) {
    if (Scene* s = scene()) s->routines().stop(handle);
}

void Component::stopAllRoutines() {
    // The flag spares the scheduler a search for components that started no routine.
    if (Scene* s = scene(); s && startedRoutines_) s->routines().stopOwnedBy(this);
}

}  // namespace eng
