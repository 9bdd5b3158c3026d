#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vec2.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

namespace eng {

// The state of one tween or sequence. The manager keeps these in a pool and reuses them,
// so that running tweens allocate nothing. Game code never sees one: it holds handles.
struct TweenCore {
    // Times this close count as equal, so that a tween's last step lands on its end value.
    static constexpr double kEpsilon = 1e-6;

    enum class Kind : uint8_t { Tween, Sequence };
    enum class State : uint8_t { Free, Live, Dead };

    // One entry of a sequence's timeline: a tween or a callback at a time.
    struct Item {
        double at = 0.0;
        TweenCore* tween = nullptr;
        std::shared_ptr<std::function<void()>> callback;
        bool passed = false;
    };
    // The driven property, through its getter and setter.
    struct FloatAccess {
        std::function<float()> get;
        std::function<void(float)> set;
    };
    struct Vec2Access {
        std::function<Vec2()> get;
        std::function<void(Vec2)> set;
    };
    struct ColorAccess {
        std::function<Color()> get;
        std::function<void(Color)> set;
    };

    // Bookkeeping.
    uint32_t index = 0;
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Tween;
    bool nested = false;  // moved by a sequence, not by the manager
    bool paused = false;
    bool unscaled = false;
    bool initialized = false;  // start value read
    bool reached = false;      // inside a sequence: its start has been passed in this cycle
    bool begun = false;        // a sequence has made its first move
    std::shared_ptr<Lifeline> target;

    // Timing.
    float delay = 0.0f;
    float duration = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    double elapsed = 0.0;   // time run, delay included
    double position = 0.0;  // where it stands in its own timeline, delay excluded
    int64_t cycle = 0;      // a sequence's current cycle

    // A tween's values: start and end, one, two or four floats.
    int dims = 0;
    float from[4] = {};
    float to[4] = {};
    std::variant<std::monostate, FloatAccess, Vec2Access, ColorAccess> access;
    std::function<void()> onComplete;

    // A sequence's timeline. Its room comes from the block pool: a core that served a tween
    // and now serves a sequence takes back room another sequence gave up.
    std::vector<Item, PoolAllocator<Item>> items;
    double minEnd = 0.0;  // end of the gaps and callbacks added
    double lastAt = 0.0;  // start of the last thing added

    // The target still exists and is not being destroyed.
    bool targetAlive() const { return target && target->object && !target->object->isDying(); }
    // Length of one cycle.
    double cycleDuration() const;
    // Length of all cycles; endless counts as one.
    double totalDuration() const;
    // Read the start value from the property.
    void capture();
    // Put the property at its start value.
    void writeStart();
    // Put the property where a tween stands at this position of its timeline.
    void writeAt(double at);
    // Put the property at this fraction (0..1) of the given cycle.
    void writeCycle(int64_t cycleIndex, double fraction);
    // Back to a free slot, keeping the timeline's capacity for the next user.
    void clear();

private:
    void write(const float* values);
};

}  // namespace eng
