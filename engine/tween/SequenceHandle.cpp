/*
 * Builds a timeline through chained calls. The calls that add to it look up the live core afresh,
 * check that it is a sequence and leave the edit to the manager; the settings forward to
 * TweenHandle and return this type, so the chain can go on adding. Once the core is gone, a call
 * changes nothing and still returns the handle.
 */
#include "engine/tween/SequenceHandle.h"

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenManager.h"

namespace eng {

namespace {
// Gives null for a missing core as well as for a plain tween, so one test in the callers covers
// both. A core found here also means manager() is not null, since core() goes through it.
TweenCore* sequenceCore(TweenCore* core) { return core && core->kind == TweenCore::Kind::Sequence ? core : nullptr; }
}  // namespace

SequenceHandle& SequenceHandle::append(const TweenHandle& tween) {
    if (TweenCore* c = sequenceCore(core())) manager()->add(*c, TweenManager::Place::Append, 0.0f, tween);
    return *this;
}

SequenceHandle& SequenceHandle::join(const TweenHandle& tween) {
    if (TweenCore* c = sequenceCore(core())) manager()->add(*c, TweenManager::Place::Join, 0.0f, tween);
    return *this;
}

SequenceHandle& SequenceHandle::insert(float at, const TweenHandle& tween) {
    if (TweenCore* c = sequenceCore(core())) manager()->add(*c, TweenManager::Place::Insert, at, tween);
    return *this;
}

SequenceHandle& SequenceHandle::appendInterval(float seconds) {
    if (TweenCore* c = sequenceCore(core())) manager()->addInterval(*c, seconds);
    return *this;
}

SequenceHandle& SequenceHandle::appendCallback(std::function<void()> callback) {
    if (TweenCore* c = sequenceCore(core()))
        manager()->addCallback(*c, TweenManager::Place::Append, 0.0f, std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::insertCallback(float at, std::function<void()> callback) {
    if (TweenCore* c = sequenceCore(core()))
        manager()->addCallback(*c, TweenManager::Place::Insert, at, std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::delay(float seconds) {
    TweenHandle::delay(seconds);
    return *this;
}

SequenceHandle& SequenceHandle::loops(int count, LoopType type) {
    TweenHandle::loops(count, type);
    return *this;
}

SequenceHandle& SequenceHandle::onComplete(std::function<void()> callback) {
    TweenHandle::onComplete(std::move(callback));
    return *this;
}

SequenceHandle& SequenceHandle::unscaled(bool on) {
    TweenHandle::unscaled(on);
    return *this;
}

SequenceHandle& SequenceHandle::pause() {
    TweenHandle::pause();
    return *this;
}

SequenceHandle& SequenceHandle::play() {
    TweenHandle::play();
    return *this;
}

// Leaves out the sequence's own delay and loops: a 2 second timeline played three times still
// gives 2.
float SequenceHandle::duration() const {
    const TweenCore* c = core();
    return c ? static_cast<float>(c->cycleDuration()) : 0.0f;
}

}  // namespace eng
