#pragma once
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"

namespace eng {

// co_await wait(seconds): resume once that much scaled game time has passed, counted in
// steps (wait(1.0) resumes 60 steps later at time scale 1, 120 at 0.5). A time scale of 0
// holds the routine where it is.
struct wait {
    double seconds;
    explicit wait(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().scheduler->sleep(h.promise().task, h, WaitKind::ScaledTime, seconds);
    }
    void await_resume() const noexcept {}
};

// co_await waitRealtime(seconds): the same in unscaled time (runs while the game is frozen).
struct waitRealtime {
    double seconds;
    explicit waitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().scheduler->sleep(h.promise().task, h, WaitKind::RealTime, seconds);
    }
    void await_resume() const noexcept {}
};

// co_await nextFrame(): resume in the next simulation step.
struct nextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().scheduler->sleep(h.promise().task, h, WaitKind::Frame, 0.0);
    }
    void await_resume() const noexcept {}
};

// co_await nextPhysicsStep(): resume right after the next physics step (none while frozen).
struct nextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().scheduler->sleep(h.promise().task, h, WaitKind::PhysicsStep, 0.0);
    }
    void await_resume() const noexcept {}
};

// co_await waitUntil(condition): checked once a step after the updates.
struct waitUntil {
    std::function<bool()> condition;
    explicit waitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) {
        h.promise().scheduler->sleepUntil(h.promise().task, h, std::move(condition));
    }
    void await_resume() const noexcept {}
};

}  // namespace eng
