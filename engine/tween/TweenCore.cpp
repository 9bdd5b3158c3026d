#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>

namespace eng {

double TweenCore::cycleDuration() const {
    if (kind == Kind::Tween) return std::max(0.0f, duration);
    // Worked out from the items on each call: a gap ending at 1.0 and a 0.5 second tween at 1.0
    // with two loops give 2.0.
    double end = minEnd;
    for (const Item& item : items)
        if (item.tween) end = std::max(end, item.at + item.tween->totalDuration());
    return end;
}

double TweenCore::totalDuration() const { return cycleDuration() * (loops > 0 ? loops : 1); }

void TweenCore::capture() {
    initialized = true;
    if (auto* f = std::get_if<FloatAccess>(&access)) {
        from[0] = f->get();
    } else if (auto* v = std::get_if<Vec2Access>(&access)) {
        const Vec2 p = v->get();
        from[0] = p.x;
        from[1] = p.y;
    } else if (auto* c = std::get_if<ColorAccess>(&access)) {
        const Color k = c->get();
        from[0] = k.r;
        from[1] = k.g;
        from[2] = k.b;
        from[3] = k.a;
    }
}

void TweenCore::writeStart() {
    position = 0.0;
    write(from);
}

void TweenCore::writeAt(double at) {
    position = at;
    const double d = duration;
    if (d <= kEpsilon) {
        write(to);
        return;
    }
    // The last instant belongs to the last cycle. With d = 1 and two loops, position 2.0 would
    // otherwise count as cycle 2 at fraction 0, the start value.
    if (loops > 0 && at >= d * loops - kEpsilon) {
        writeCycle(loops - 1, 1.0);
        return;
    }
    const double c = std::floor(at / d);
    writeCycle(static_cast<int64_t>(c), (at - c * d) / d);
}

void TweenCore::writeCycle(int64_t cycleIndex, double fraction) {
    double t = std::clamp(fraction, 0.0, 1.0);
    // Odd cycles run back: fraction 0.25 of cycle 1 gives 0.75.
    if (loopType == LoopType::Yoyo && cycleIndex % 2 == 1) t = 1.0 - t;
    // Both ends write the stored values, with no rounding from the blend.
    if (t >= 1.0) {
        write(to);
        return;
    }
    if (t <= 0.0) {
        write(from);
        return;
    }
    const float e = easeValue(ease, static_cast<float>(t));
    float values[4];
    for (int i = 0; i < dims; ++i) values[i] = from[i] + (to[i] - from[i]) * e;
    write(values);
}

void TweenCore::write(const float* values) {
    if (auto* f = std::get_if<FloatAccess>(&access)) {
        f->set(values[0]);
    } else if (auto* v = std::get_if<Vec2Access>(&access)) {
        v->set(Vec2{values[0], values[1]});
    } else if (auto* c = std::get_if<ColorAccess>(&access)) {
        c->set(Color{values[0], values[1], values[2], values[3]});
    }
}

// The index and generation stay, because the slot keeps its identity between users.
void TweenCore::clear() {
    state = State::Free;
    kind = Kind::Tween;
    nested = paused = unscaled = initialized = reached = begun = false;
    target.reset();
    delay = duration = 0.0f;
    loops = 1;
    loopType = LoopType::Restart;
    ease = Ease::Linear;
    elapsed = position = 0.0;
    cycle = 0;
    dims = 0;
    access = std::monostate{};
    onComplete = nullptr;
    items.clear();
    minEnd = lastAt = 0.0;
}

}  // namespace eng
