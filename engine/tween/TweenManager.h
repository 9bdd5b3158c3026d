#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vec2.h"
#include "engine/tween/Ease.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"

namespace eng {

class AlphaTarget;
class ColorTarget;
class Component;
class Node;
class VolumeTarget;
struct TweenCore;

// Runs the tweens and sequences of one scene in scaled time; tweens die with their targets.
//
// A tween drives one property from its value at the start (when the tween is made, or when
// its delay ends) to an end value over a duration. It starts at once: the next advance
// moves it. Its final step lands exactly on the end value. Every tween is bound to a target
// object; once that object is deleted or being destroyed the tween dies without touching it.
// A time scale of 0 holds every scaled tween where it is.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Move every tween forward by the step's scaled (and, for unscaled tweens, real) time,
    // in exact seconds (the clock's, not the dt game code sums), so a tween ends on its step.
    void advance(double dt, double unscaledDt);
    // Live tweens and sequences, those inside sequences included.
    size_t count() const { return live_; }

    // Tween a float property of the target through its getter and setter.
    TweenHandle to(Object& target, std::function<float()> get, std::function<void(float)> set, float end,
                   float duration);
    // Tween a Vec2 property of the target through its getter and setter.
    TweenHandle to(Object& target, std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
    // Tween a colour property of the target through its getter and setter.
    TweenHandle to(Object& target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                   float duration);

    // Fade the alpha of an image, text or alpha group.
    TweenHandle fadeAlpha(AlphaTarget& target, float end, float duration);
    // The same for a component, which must be an AlphaTarget (an error and no tween otherwise).
    TweenHandle fadeAlpha(Component* target, float end, float duration);
    // Fade the colour of an image or text.
    TweenHandle fadeColor(ColorTarget& target, Color end, float duration);
    // The same for a component, which must be a ColorTarget.
    TweenHandle fadeColor(Component* target, Color end, float duration);
    // Fade the volume of an audio source.
    TweenHandle fadeVolume(VolumeTarget& target, float end, float duration);
    // The same for a component, which must be a VolumeTarget.
    TweenHandle fadeVolume(Component* target, float end, float duration);
    // Move a node's anchored position.
    TweenHandle moveLocal(Node& node, Vec2 anchoredEnd, float duration);
    // Move a node's world position (screen pixels); the end is read once, now.
    TweenHandle moveWorld(Node& node, Vec2 worldEnd, float duration);
    // Scale a node.
    TweenHandle scaleTo(Node& node, Vec2 end, float duration);
    // Scale a node uniformly.
    TweenHandle scaleTo(Node& node, float end, float duration);

    // An empty sequence bound to a target; fill it through the handle before the next step.
    SequenceHandle sequence(Object& target);

    // Kill every tween and sequence bound to this target, first completing them if asked; how many.
    size_t killTweensOf(const Object& target, bool complete = false);
    // Kill everything quietly.
    void killAll();

private:
    friend class TweenHandle;
    friend class SequenceHandle;
    enum class Place { Append, Join, Insert };
    struct Entry {
        uint32_t index;
        uint32_t generation;
    };

    TweenCore* make(Object& target, bool sequence);
    TweenHandle start(TweenCore& core, float duration);
    TweenCore* resolve(uint32_t index, uint32_t generation) const;
    TweenHandle handleOf(const TweenCore& core) const;
    void run(TweenCore& core, double step);
    void moveSequence(TweenCore& core, int64_t targetCycle, double targetLocal);
    bool visit(TweenCore& seq, double at, bool backward);
    bool stillRunning(TweenCore& seq);
    void rewind(TweenCore& seq);
    void finish(TweenCore& core);
    void die(TweenCore& core);
    void complete(TweenCore& core);
    void kill(TweenCore& core, bool complete);
    void add(TweenCore& seq, Place place, float at, const TweenHandle& tween);
    void addCallback(TweenCore& seq, Place place, float at, std::function<void()> callback);
    void addInterval(TweenCore& seq, float seconds);
    void release(TweenCore& core);
    void compact();

    std::shared_ptr<TweenManager*> self_;
    std::vector<std::unique_ptr<TweenCore>> slots_;
    std::vector<uint32_t> free_;
    std::vector<Entry> top_;
    size_t live_ = 0;
    bool advancing_ = false;
};

}  // namespace eng
