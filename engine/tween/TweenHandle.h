#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/Ease.h"

namespace eng {

class TweenManager;
struct TweenCore;

// How a tween or sequence plays its cycles again: from the start, or back and forth.
enum class LoopType { Restart, Yoyo };

// A handle to a tween or a sequence: chains its settings and kills it later.
//
//   scene.tweens().fadeAlpha(group, 0.0f, 1.0f).delay(1.0f).ease(Ease::OutQuad).onComplete(done);
//
// Copies name the same tween. Once the tween is gone (finished, killed, its target deleted,
// or its manager gone) every call on the handle is safe and does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    // Still running (or waiting out its delay, or paused).
    bool alive() const { return core() != nullptr; }
    explicit operator bool() const { return alive(); }
    // Alive and not paused.
    bool isPlaying() const;
    // Both name the same live tween, or both name none.
    bool operator==(const TweenHandle& other) const;

    // Wait this long before starting; the start value is read when the wait ends. Set it
    // before the first step; a tween inside a sequence takes it when it is added.
    TweenHandle& delay(float seconds);
    // The shape of the progress (linear unless told).
    TweenHandle& ease(Ease ease);
    // Play this many cycles in all (1 by default; -1 for endless), restarting or going back and forth.
    TweenHandle& loops(int count, LoopType type = LoopType::Restart);
    // Called once when the tween reaches its end or is killed with completion.
    TweenHandle& onComplete(std::function<void()> callback);
    // Run in real time, so it moves while the game's time scale is 0 (menus over a frozen game).
    TweenHandle& unscaled(bool on = true);
    // Hold where it is until play(); a tween inside a sequence follows its sequence instead.
    TweenHandle& pause();
    TweenHandle& play();
    // End it now; with complete, first jump to its end (and run its callbacks). Quiet otherwise.
    void kill(bool complete = false);

protected:
    friend class TweenManager;
    TweenHandle(std::weak_ptr<TweenManager*> manager, uint32_t index, uint32_t generation)
        : manager_(std::move(manager)), index_(index), generation_(generation) {}
    // The live state this handle names, or nothing.
    TweenCore* core() const;
    TweenManager* manager() const;

private:
    std::weak_ptr<TweenManager*> manager_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace eng
