#pragma once
#include <functional>

#include "engine/tween/TweenHandle.h"

namespace eng {

// A handle to a sequence: a timeline of tweens, gaps and callbacks that plays as one.
//
//   auto seq = scene.tweens().sequence(*tv);
//   seq.appendInterval(1).append(tweens.fadeAlpha(text, 1, 0.5f)).appendInterval(4)
//      .append(tweens.fadeAlpha(text, 0, 0.5f));
//
// A tween taken into a sequence stops running on its own: the sequence moves it, and reads
// its start value when the timeline reaches it. Sequences do not nest.
class SequenceHandle final : public TweenHandle {
public:
    SequenceHandle() = default;

    // Add a tween after everything so far (after its own delay, if it has one).
    SequenceHandle& append(const TweenHandle& tween);
    // Add a tween at the start of the last thing added, so the two play together.
    SequenceHandle& join(const TweenHandle& tween);
    // Add a tween at a time from the sequence's start.
    SequenceHandle& insert(float at, const TweenHandle& tween);
    // Add a gap after everything so far.
    SequenceHandle& appendInterval(float seconds);
    // Call this when the timeline reaches the end of everything so far.
    SequenceHandle& appendCallback(std::function<void()> callback);
    // Call this when the timeline reaches a time from the sequence's start.
    SequenceHandle& insertCallback(float at, std::function<void()> callback);
    // Length of one cycle of the timeline in seconds.
    float duration() const;

    // The settings of TweenHandle, returning the sequence for further chaining.
    SequenceHandle& delay(float seconds);
    SequenceHandle& loops(int count, LoopType type = LoopType::Restart);
    SequenceHandle& onComplete(std::function<void()> callback);
    SequenceHandle& unscaled(bool on = true);
    SequenceHandle& pause();
    SequenceHandle& play();
    // A sequence has no ease of its own; each tween in it has one.
    SequenceHandle& ease(Ease) = delete;

private:
    friend class TweenManager;
    using TweenHandle::TweenHandle;
};

}  // namespace eng
