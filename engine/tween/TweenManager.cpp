/*
 * Makes tweens and sequences in reusable slots, moves them once per advance, and ends them. A step
 * goes from advance to run, which writes a plain tween directly or walks a sequence's timeline
 * through moveSequence and visit. Game callbacks can run in the middle of this and kill or add
 * tweens, so dying only marks a core, and its slot is released when compact runs at the end of the
 * pass. A released slot gets a new generation, which cuts off old handles and old entries in the
 * running list.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTargets.h"

namespace eng {

namespace {

// Sums of steps land a hair off the exact marks; this much counts as there.
constexpr double kEpsilon = TweenCore::kEpsilon;
// Room for this many tweens before the pool grows.
constexpr size_t kReserve = 128;

// Run a game callback; an error in it is logged and does not break the other tweens.
void invoke(const std::function<void()>& callback, const char* what) {
    // Calling an empty function would throw, and finish passes one whenever no completion was set.
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::error(std::string("a tween's ") + what + " failed: " + e.what());
    } catch (...) {
        Log::error(std::string("a tween's ") + what + " failed");
    }
}

// The object whose lifeline a tween of this property follows.
template <typename T>
Object* lifelineOf(T& target, const char* maker) {
    // The property interface and Object are separate bases of the same instance, so this casts
    // across from one to the other.
    auto* object = dynamic_cast<Object*>(&target);
    if (!object) Log::error(std::string(maker) + ": the target is not a node or component");
    return object;
}

template <typename T>
T* propertyOf(Component* component, const char* maker, const char* property) {
    if (!component) {
        Log::error(std::string(maker) + ": no component");
        return nullptr;
    }
    auto* typed = dynamic_cast<T*>(component);
    if (!typed) Log::error(std::string(maker) + ": " + std::string(component->typeName()) + " has no " + property);
    return typed;
}

}  // namespace

// Handles hold this pointer weakly, so they come up empty once the manager, and self_ with it, is
// gone.
TweenManager::TweenManager() : self_(std::make_shared<TweenManager*>(this)) {
    slots_.reserve(kReserve);
    free_.reserve(kReserve);
    top_.reserve(kReserve);
}

TweenManager::~TweenManager() = default;

// Making tweens.

TweenCore* TweenManager::make(Object& target, bool sequence) {
    TweenCore* core = nullptr;
    if (!free_.empty()) {
        core = slots_[free_.back()].get();
        free_.pop_back();
    } else {
        auto owned = std::make_unique<TweenCore>();
        // The index is the slot's place in the list, so it is taken before the push.
        owned->index = static_cast<uint32_t>(slots_.size());
        core = owned.get();
        slots_.push_back(std::move(owned));
        // Freeing never allocates: there is always room for every slot in the free list.
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    core->state = TweenCore::State::Live;
    core->kind = sequence ? TweenCore::Kind::Sequence : TweenCore::Kind::Tween;
    core->target = target.lifeline();
    // The generation is stored along with the index, so that this entry stops matching once the
    // slot is released and used again.
    top_.push_back({core->index, core->generation});
    ++live_;
    return core;
}

TweenHandle TweenManager::start(TweenCore& core, float duration) {
    core.duration = std::max(0.0f, duration);
    // Reads through the accessors, so they must be set before this. A later delay or a move into a
    // sequence clears the mark, and the value is read again when the tween really starts.
    core.capture();
    return handleOf(core);
}

TweenHandle TweenManager::handleOf(const TweenCore& core) const {
    return TweenHandle(self_, core.index, core.generation);
}

// A slot first used at generation 1 moves to 2 on release, so a handle still holding 1 no longer
// matches. The state test covers the time between dying and release.
TweenCore* TweenManager::resolve(uint32_t index, uint32_t generation) const {
    if (index >= slots_.size()) return nullptr;
    TweenCore* core = slots_[index].get();
    return core->generation == generation && core->state == TweenCore::State::Live ? core : nullptr;
}

TweenHandle TweenManager::to(Object& target, std::function<float()> get, std::function<void(float)> set, float end,
                             float duration) {
    if (target.isDying() || !get || !set) return {};
    TweenCore* core = make(target, false);
    core->access = TweenCore::FloatAccess{std::move(get), std::move(set)};
    core->dims = 1;
    core->to[0] = end;
    return start(*core, duration);
}

TweenHandle TweenManager::to(Object& target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end,
                             float duration) {
    if (target.isDying() || !get || !set) return {};
    TweenCore* core = make(target, false);
    core->access = TweenCore::Vec2Access{std::move(get), std::move(set)};
    core->dims = 2;
    core->to[0] = end.x;
    core->to[1] = end.y;
    return start(*core, duration);
}

TweenHandle TweenManager::to(Object& target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                             float duration) {
    if (target.isDying() || !get || !set) return {};
    TweenCore* core = make(target, false);
    core->access = TweenCore::ColorAccess{std::move(get), std::move(set)};
    core->dims = 4;
    core->to[0] = end.r;
    core->to[1] = end.g;
    core->to[2] = end.b;
    core->to[3] = end.a;
    return start(*core, duration);
}

TweenHandle TweenManager::fadeAlpha(AlphaTarget& target, float end, float duration) {
    Object* object = lifelineOf(target, "fadeAlpha");
    if (!object) return {};
    // The accessors keep a bare pointer. It relies on the lifeline passed along with it, which is
    // checked before a step moves the tween.
    AlphaTarget* t = &target;
    return to(
        *object, [t] { return t->tweenAlpha(); }, [t](float a) { t->setTweenAlpha(a); }, end, duration);
}

TweenHandle TweenManager::fadeAlpha(Component* target, float end, float duration) {
    auto* t = propertyOf<AlphaTarget>(target, "fadeAlpha", "alpha");
    return t ? fadeAlpha(*t, end, duration) : TweenHandle{};
}

TweenHandle TweenManager::fadeColor(ColorTarget& target, Color end, float duration) {
    Object* object = lifelineOf(target, "fadeColor");
    if (!object) return {};
    ColorTarget* t = &target;
    return to(
        *object, [t] { return t->tweenColor(); }, [t](Color c) { t->setTweenColor(c); }, end, duration);
}

TweenHandle TweenManager::fadeColor(Component* target, Color end, float duration) {
    auto* t = propertyOf<ColorTarget>(target, "fadeColor", "colour");
    return t ? fadeColor(*t, end, duration) : TweenHandle{};
}

TweenHandle TweenManager::fadeVolume(VolumeTarget& target, float end, float duration) {
    Object* object = lifelineOf(target, "fadeVolume");
    if (!object) return {};
    VolumeTarget* t = &target;
    return to(
        *object, [t] { return t->tweenVolume(); }, [t](float v) { t->setTweenVolume(v); }, end, duration);
}

TweenHandle TweenManager::fadeVolume(Component* target, float end, float duration) {
    auto* t = propertyOf<VolumeTarget>(target, "fadeVolume", "volume");
    return t ? fadeVolume(*t, end, duration) : TweenHandle{};
}

TweenHandle TweenManager::moveLocal(Node& node, Vec2 anchoredEnd, float duration) {
    Node* n = &node;
    return to(
        node, [n] { return n->anchoredPosition(); }, [n](Vec2 p) { n->setAnchoredPosition(p); }, anchoredEnd, duration);
}

TweenHandle TweenManager::moveWorld(Node& node, Vec2 worldEnd, float duration) {
    Node* n = &node;
    return to(
        node, [n] { return n->worldPosition(); }, [n](Vec2 p) { n->setWorldPosition(p); }, worldEnd, duration);
}

TweenHandle TweenManager::scaleTo(Node& node, Vec2 end, float duration) {
    Node* n = &node;
    return to(
        node, [n] { return n->scale(); }, [n](Vec2 s) { n->setScale(s); }, end, duration);
}

TweenHandle TweenManager::scaleTo(Node& node, float end, float duration) {
    return scaleTo(node, Vec2{end, end}, duration);
}

// The target gives the sequence only its lifeline: when it goes, the sequence ends and takes its
// tweens with it. There are no accessors and no duration, as the length comes from the items.
SequenceHandle TweenManager::sequence(Object& target) {
    if (target.isDying()) return {};
    TweenCore* core = make(target, true);
    return SequenceHandle(self_, core->index, core->generation);
}

// Building sequences.

void TweenManager::add(TweenCore& seq, Place place, float at, const TweenHandle& tween) {
    TweenCore* t = tween.core();
    if (!t) return;  // a tween already gone adds nothing
    // Items point straight at cores, and releasing a sequence puts their indices on this manager's
    // free list, where another manager's index would name the wrong slot.
    if (tween.manager() != this) {
        Log::error("a sequence can only take tweens of its own scene");
        return;
    }
    if (t->kind == TweenCore::Kind::Sequence) {
        Log::error("a sequence cannot hold another sequence");
        return;
    }
    // Two timelines would both move the tween and both release its slot.
    if (t->nested) {
        Log::error("a tween can be in one sequence only");
        return;
    }
    if (t->loops < 0) {
        Log::warn("an endless tween inside a sequence plays one cycle");
        t->loops = 1;
    }
    double base = 0.0;
    switch (place) {
        case Place::Append: base = seq.cycleDuration(); break;
        case Place::Join: base = seq.lastAt; break;
        case Place::Insert: base = std::max(0.0f, at); break;
    }
    TweenCore::Item item;
    // The tween's delay becomes part of its place. Appended to a timeline ending at 2.0 with a
    // delay of 0.5, it sits at 2.5, and a tween joined next starts from 2.5 as well.
    item.at = base + static_cast<double>(std::max(0.0f, t->delay));
    item.tween = t;
    seq.lastAt = item.at;
    // From here advance skips the tween and only the sequence moves it. Its delay is already
    // counted in the item, so it is zeroed, and the start value is read anew when the timeline
    // gets there.
    t->nested = true;
    t->paused = false;
    t->reached = false;
    t->initialized = false;
    t->delay = 0.0f;
    t->elapsed = 0.0;
    t->position = 0.0;
    seq.items.push_back(std::move(item));
}

void TweenManager::addCallback(TweenCore& seq, Place place, float at, std::function<void()> callback) {
    if (!callback) return;
    TweenCore::Item item;
    item.at = place == Place::Insert ? std::max(0.0, static_cast<double>(at)) : seq.cycleDuration();
    // Shared, so that visit can hold on to the function while it runs, even if the callback makes
    // the item list grow and move.
    item.callback = std::make_shared<std::function<void()>>(std::move(callback));
    seq.lastAt = item.at;
    // A callback has no length but still stretches the timeline: one inserted at 3.0 in a 2 second
    // sequence makes it 3 seconds long.
    seq.minEnd = std::max(seq.minEnd, item.at);
    seq.items.push_back(std::move(item));
}

// A gap adds no item and only pushes the end out. Since lastAt is set to where the gap begins, a
// tween joined after it plays during the gap.
void TweenManager::addInterval(TweenCore& seq, float seconds) {
    const double begin = seq.cycleDuration();
    seq.lastAt = begin;
    seq.minEnd = std::max(seq.minEnd, begin + static_cast<double>(std::max(0.0f, seconds)));
}

// Running.

void TweenManager::advance(double dt, double unscaledDt) {
    // A callback that calls advance must not start a second pass, which would release slots the
    // outer one is still using.
    if (advancing_) return;
    advancing_ = true;
    // Tweens made while this pass runs (in callbacks) first move in the next one.
    const size_t n = top_.size();
    for (size_t i = 0; i < n; ++i) {
        // Copied, because a callback that makes a tween can grow the list and move its entries.
        const Entry entry = top_[i];
        TweenCore& core = *slots_[entry.index];
        if (core.generation != entry.generation || core.state != TweenCore::State::Live || core.nested) continue;
        // Tested before the pause, so a paused tween whose target is gone is still cleaned up.
        if (!core.targetAlive()) {
            die(core);
            continue;
        }
        if (core.paused) continue;
        const double step = core.unscaled ? unscaledDt : dt;
        if (step > 0.0) run(core, step);
    }
    compact();
    advancing_ = false;
}

void TweenManager::run(TweenCore& core, double step) {
    core.elapsed += step;
    const double delay = core.delay;
    if (core.elapsed + kEpsilon < delay) return;
    // Time beyond the delay is not lost: with a delay of 1.0 and 1.1 elapsed, the tween already
    // stands at 0.1.
    const double at = std::max(0.0, core.elapsed - delay);
    const double cycle = core.cycleDuration();
    // With a cycle of 0.5 and three loops this turns true at 1.5, less the tolerance. An endless
    // core never gets here.
    const bool done = core.loops > 0 && at >= cycle * core.loops - kEpsilon;
    if (core.kind == TweenCore::Kind::Tween) {
        if (!core.initialized) core.capture();
        core.writeAt(done ? cycle * core.loops : at);
    } else if (done) {
        // The end is given as the last cycle at full length, not as the start of a cycle that will
        // not be played.
        moveSequence(core, core.loops - 1, cycle);
    } else if (cycle <= kEpsilon) {
        // An endless sequence of no length runs one cycle a step.
        moveSequence(core, core.begun ? core.cycle + 1 : 0, cycle);
    } else {
        const double k = std::floor(at / cycle);
        moveSequence(core, static_cast<int64_t>(k), at - k * cycle);
    }
    // A callback on the timeline may have killed the sequence already, and then its completion
    // must not run.
    if (done && core.state == TweenCore::State::Live) finish(core);
}

// Plays every cycle between the old place and the new one to its end, so a long step still runs
// the callbacks and completions it jumps over. Then it moves to the target time within the target
// cycle.
void TweenManager::moveSequence(TweenCore& seq, int64_t targetCycle, double targetLocal) {
    const double length = seq.cycleDuration();
    if (!seq.begun) {
        seq.begun = true;
        seq.cycle = 0;
    }
    while (seq.cycle < targetCycle) {
        const bool forward = seq.loopType == LoopType::Restart || seq.cycle % 2 == 0;
        // False means a callback ended the sequence, so nothing more may be moved.
        if (!visit(seq, forward ? length : 0.0, !forward)) return;
        ++seq.cycle;
        if (seq.loopType == LoopType::Restart) {
            rewind(seq);
        } else if (seq.cycle % 2 == 0) {
            // A new forward pass begins, so callbacks may run again. The tweens need no rewind, as
            // the backward pass has brought them to their starts.
            for (TweenCore::Item& item : seq.items) item.passed = false;
        }
    }
    const bool forward = seq.loopType == LoopType::Restart || seq.cycle % 2 == 0;
    // A backward cycle is measured from the far end: 1 second into one of length 4 stands at 3.
    const double local = forward ? targetLocal : length - targetLocal;
    seq.position = static_cast<double>(seq.cycle) * length + targetLocal;
    visit(seq, local, !forward);
}

// Brings each item to this time of the timeline, and returns false once the sequence has ended.
// Forward goes in the order of adding and backward in reverse, so where several tweens drive one
// property, the earliest added writes last on the way back.
bool TweenManager::visit(TweenCore& seq, double at, bool backward) {
    // Callbacks may add to this timeline: index it afresh each time, and leave new entries for later.
    const size_t n = seq.items.size();
    for (size_t j = 0; j < n; ++j) {
        const size_t k = backward ? n - 1 - j : j;
        if (seq.items[k].callback) {
            TweenCore::Item& item = seq.items[k];
            // Callbacks run only on the way forward, and once per pass.
            if (backward || item.passed || at + kEpsilon < item.at) continue;
            // Set before the call, since the item reference may no longer hold after it.
            item.passed = true;
            const std::shared_ptr<std::function<void()>> callback = item.callback;
            invoke(*callback, "callback");
            if (!stillRunning(seq)) return false;
            continue;
        }
        const double begin = seq.items[k].at;
        TweenCore* t = seq.items[k].tween;
        // A tween killed by itself keeps its item, so the length of the timeline does not change.
        // Its slot stays taken until the sequence is released, which keeps this pointer good.
        if (!t || t->state != TweenCore::State::Live) continue;
        if (!t->targetAlive()) {
            die(*t);
            continue;
        }
        const double span = t->totalDuration();
        // Holds the tween at its start or end outside its own stretch: with a begin of 1 and a
        // span of 2, time 5 gives 2.
        const double local = std::clamp(at - begin, 0.0, span);
        if (backward) {
            if (!t->reached) continue;
            // Back before its start, the tween returns to the start value and counts as not
            // reached, so the next forward pass enters it again. The captured value is kept.
            if (at + kEpsilon < begin) {
                t->writeStart();
                t->reached = false;
            } else if (local != t->position) {
                t->writeAt(local);
            }
            continue;
        }
        // Worked out before writeAt changes the position, so completion runs on the step that gets
        // to the end and not on the steps after it.
        const bool arriving = !t->reached || t->position < span - kEpsilon;
        if (!t->reached) {
            if (at + kEpsilon < begin) continue;
            t->reached = true;
            // Only the first arrival reads the property; later cycles start from the same value.
            if (!t->initialized) t->capture();
            t->writeAt(local);
        } else if (local != t->position) {
            t->writeAt(local);
        } else {
            continue;
        }
        if (arriving && local >= span - kEpsilon && t->onComplete) {
            // Moved out while it runs, because a callback that kills this tween clears onComplete
            // and would destroy the function in mid call.
            std::function<void()> done = std::move(t->onComplete);
            t->onComplete = nullptr;
            invoke(done, "completion");
            // Put back for the next cycle, unless the callback killed the tween or set a new
            // completion.
            if (t->state == TweenCore::State::Live && !t->onComplete) t->onComplete = std::move(done);
            if (!stillRunning(seq)) return false;
        }
    }
    return true;
}

// Asked after each callback, which may have killed the sequence or destroyed its target. In the
// second case the sequence dies here.
bool TweenManager::stillRunning(TweenCore& seq) {
    if (seq.state != TweenCore::State::Live) return false;
    if (seq.targetAlive()) return true;
    die(seq);
    return false;
}

void TweenManager::rewind(TweenCore& seq) {
    // Latest first, so that the earliest tween of a property leaves its start value.
    for (size_t j = seq.items.size(); j-- > 0;) {
        TweenCore::Item& item = seq.items[j];
        item.passed = false;
        TweenCore* t = item.tween;
        // A tween that was not reached in this cycle has written nothing, so there is nothing to
        // undo.
        if (!t || t->state != TweenCore::State::Live || !t->reached) continue;
        t->reached = false;
        if (t->targetAlive()) t->writeStart();
    }
}

// Ending.

void TweenManager::die(TweenCore& core) {
    if (core.state != TweenCore::State::Live) return;
    core.state = TweenCore::State::Dead;
    --live_;
    core.onComplete = nullptr;
    for (TweenCore::Item& item : core.items)
        if (item.tween) die(*item.tween);
}

void TweenManager::finish(TweenCore& core) {
    // Taken out before die clears it. The core is dead by the time the completion runs, so the
    // handle already reads as gone inside it and killing it there does nothing.
    std::function<void()> done = std::move(core.onComplete);
    core.onComplete = nullptr;
    die(core);
    invoke(done, "completion");
}

// Jumps to the end and finishes. An endless core has no last cycle, so it goes to the end of the
// one it is in: at position 1.3 with a length of 0.5, that is cycle 2 at fraction 1.
void TweenManager::complete(TweenCore& core) {
    if (core.kind == TweenCore::Kind::Tween) {
        if (!core.initialized) core.capture();
        core.reached = true;
        const double length = core.cycleDuration();
        if (core.loops > 0 || length <= kEpsilon) {
            core.writeAt(length * std::max(core.loops, 1));
        } else {
            core.writeCycle(static_cast<int64_t>(std::floor(core.position / length)), 1.0);
        }
    } else {
        const double length = core.cycleDuration();
        moveSequence(core, core.loops > 0 ? core.loops - 1 : (core.begun ? core.cycle : 0), length);
    }
    // A timeline callback run by the jump may have ended the sequence already.
    if (core.state == TweenCore::State::Live) finish(core);
}

void TweenManager::kill(TweenCore& core, bool completeFirst) {
    // Without a living target there is nothing left to write to, so the core ends quietly even
    // when completion was asked for.
    if (completeFirst && core.targetAlive()) {
        complete(core);
    } else {
        die(core);
    }
}

size_t TweenManager::killTweensOf(const Object& target, bool complete) {
    const Lifeline* life = target.lifeline().get();
    size_t killed = 0;
    // Fixed up front, so tweens that a completion callback starts on the same target are left
    // running.
    const size_t n = top_.size();
    for (size_t i = 0; i < n; ++i) {
        const Entry entry = top_[i];
        TweenCore& core = *slots_[entry.index];
        // A sequence counts as one, and the tweens inside it are left to it.
        if (core.generation != entry.generation || core.state != TweenCore::State::Live || core.nested) continue;
        if (core.target.get() != life) continue;
        kill(core, complete);
        ++killed;
    }
    return killed;
}

void TweenManager::killAll() {
    for (const Entry& entry : top_) {
        TweenCore& core = *slots_[entry.index];
        if (core.generation == entry.generation && !core.nested) die(core);
    }
}

// Reuse of dead slots, once nothing is running through them.

void TweenManager::release(TweenCore& core) {
    if (core.state == TweenCore::State::Free) return;
    for (TweenCore::Item& item : core.items)
        if (item.tween) release(*item.tween);
    if (core.state == TweenCore::State::Live) --live_;
    // From here old handles and list entries no longer match this slot.
    ++core.generation;
    core.clear();
    free_.push_back(core.index);
}

// Closes the gaps in place and keeps the order. The write place never passes the read place, so no
// entry is lost before it is looked at.
void TweenManager::compact() {
    size_t kept = 0;
    for (size_t i = 0; i < top_.size(); ++i) {
        const Entry entry = top_[i];
        TweenCore& core = *slots_[entry.index];
        // Freed already, or moved by its sequence (which frees it in turn).
        if (core.generation != entry.generation || core.nested) continue;
        if (core.state == TweenCore::State::Dead) {
            release(core);
            continue;
        }
        top_[kept++] = entry;
    }
    top_.resize(kept);
}

}  // namespace eng
