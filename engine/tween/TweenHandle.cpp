/*
 * Settings and queries on a handle, which holds no tween state itself. Each call finds the manager
 * through a weak pointer, then the core by index and generation, and does nothing if either step
 * fails. Settings are written straight into the core; ending a tween goes through the manager.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace eng {

TweenManager* TweenHandle::manager() const {
    // The lock keeps only the shared pointer cell alive, not the manager it points to, so the
    // result is for use at once and not for storing.
    const std::shared_ptr<TweenManager*> m = manager_.lock();
    return m ? *m : nullptr;
}

TweenCore* TweenHandle::core() const {
    TweenManager* m = manager();
    return m ? m->resolve(index_, generation_) : nullptr;
}

bool TweenHandle::isPlaying() const {
    const TweenCore* c = core();
    return c && !c->paused;
}

bool TweenHandle::operator==(const TweenHandle& other) const { return core() == other.core(); }

TweenHandle& TweenHandle::delay(float seconds) {
    TweenCore* c = core();
    // Adding to a sequence has already turned the delay into a place on the timeline, and a wait
    // that has begun is not changed.
    if (!c || c->nested || c->elapsed > 0.0) return *this;
    c->delay = std::max(0.0f, seconds);
    // The start value is read when the delay ends.
    if (c->delay > 0.0f && c->kind == TweenCore::Kind::Tween) c->initialized = false;
    return *this;
}

TweenHandle& TweenHandle::ease(Ease e) {
    if (TweenCore* c = core()) c->ease = e;
    return *this;
}

TweenHandle& TweenHandle::loops(int count, LoopType type) {
    TweenCore* c = core();
    if (!c) return *this;
    if (count < 0 && c->nested) {
        Log::warn("an endless tween inside a sequence plays one cycle");
        count = 1;
    }
    // Any negative count becomes -1 and 0 becomes 1, so a core's loops is -1 or at least 1.
    c->loops = count < 0 ? -1 : std::max(count, 1);
    c->loopType = type;
    return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
    if (TweenCore* c = core()) c->onComplete = std::move(callback);
    return *this;
}

TweenHandle& TweenHandle::unscaled(bool on) {
    if (TweenCore* c = core()) c->unscaled = on;
    return *this;
}

TweenHandle& TweenHandle::pause() {
    if (TweenCore* c = core()) c->paused = true;
    return *this;
}

TweenHandle& TweenHandle::play() {
    if (TweenCore* c = core()) c->paused = false;
    return *this;
}

void TweenHandle::kill(bool complete) {
    TweenManager* m = manager();
    if (!m) return;
    if (TweenCore* c = m->resolve(index_, generation_)) m->kill(*c, complete);
}

}  // namespace eng
