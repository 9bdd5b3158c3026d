#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace eng {

class Clock;
class Component;

enum class WaitKind { None, ScaledTime, RealTime, Frame, PhysicsStep, Condition };

// Runs the routines of one scene: wakes them when their waits end and ends them with
// their owners. Routines run in the order they were started. An exception that ends a
// routine (or escapes its waitUntil condition) is recorded as a failure of its owner's
// "routine" handler (see DispatchErrors); the other routines run on.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Take over a routine owned by an object (it ends when the object dies) and run it to its first wait.
    RoutineHandle start(Routine routine, const Object* owner);
    // End a routine; safe from inside the routine itself (it ends at its next wait).
    void stop(RoutineHandle handle);
    // End every routine of this owner.
    void stopOwnedBy(const Object* owner);
    bool running(RoutineHandle handle) const;
    size_t count() const;
    // Tasks made because no ended one was free to reuse (more routines alive at once than ever
    // before); the task lists make room for that many with each, so they grow only then.
    size_t tasksMade() const { return made_; }

    // Wake what is due after the step's updates.
    void resumeDue();
    // Wake what waits for the physics step that just ran.
    void resumePhysicsWaiters();

    // Called by the awaitables.
    void sleep(uint64_t task, std::coroutine_handle<> resumeAt, WaitKind kind, double seconds);
    void sleepUntil(uint64_t task, std::coroutine_handle<> resumeAt, std::function<bool()> condition);

private:
    struct Task {
        uint64_t id = 0;
        Routine root;
        // The owner's lifeline (its object gone or dying ends the routine); none for no owner.
        std::shared_ptr<Lifeline> owner;
        WaitKind kind = WaitKind::None;
        // The scaled step count (or, for real time, the step) at which a timed wait ends.
        double wakeAt = 0.0;
        uint64_t wakeFrame = 0;
        std::coroutine_handle<> resumeAt;
        std::function<bool()> condition;
        bool stopped = false;
    };
    Task* find(uint64_t id);
    void resume(Task& task);
    // The component that started the task, if it still exists.
    static const Component* ownerOf(const Task& task);
    // Ask a condition wait's condition; one that throws ends the task.
    static bool conditionMet(Task& task);
    void sweep();

    const Clock& clock_;
    std::vector<std::unique_ptr<Task>> tasks_;
    // Ended tasks waiting to be reused.
    std::vector<std::unique_ptr<Task>> spare_;
    size_t made_ = 0;
    // The task whose routine is running now (innermost), if any.
    Task* running_ = nullptr;
    uint64_t nextId_ = 1;
    int resumeDepth_ = 0;
};

}  // namespace eng
