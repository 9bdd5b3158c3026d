/*
 * Runs coroutines as tasks that wait for game time, real time, a frame, a physics step or a
 * condition. start() runs a routine at once up to its first wait; a wait records in the task what
 * it waits for and where to resume, and resumeDue() or resumePhysicsWaiters() later resumes it.
 * Stopping only marks a task. sweep() then destroys marked and finished frames and keeps the Task
 * objects for reuse; start and stop put it off while a routine is running.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/DispatchErrors.h"

namespace eng {

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::start(Routine routine, const Object* owner) {
    if (!routine.valid() || routine.done()) return {};
    // Ended tasks are kept and reused, so starting a routine allocates nothing once warm.
    std::unique_ptr<Task> task;
    if (!spare_.empty()) {
        task = std::move(spare_.back());
        spare_.pop_back();
    } else {
        task = std::make_unique<Task>();
        ++made_;
        // Each task sits in tasks_ or spare_, so room for made_ in both means that later pushes do
        // not reallocate. Reserving double makes growth rare: at made_ 5 with capacity 4, room is
        // made for 10.
        if (tasks_.capacity() < made_) tasks_.reserve(2 * made_);
        if (spare_.capacity() < made_) spare_.reserve(2 * made_);
    }
    // A reused Task gets a new id, so a handle to the routine it held before no longer matches.
    task->id = nextId_++;
    task->owner = owner ? owner->lifeline() : nullptr;
    // The promise must know its scheduler and task before the first resume, since routines it
    // awaits copy both from it.
    Routine::promise_type& p = routine.handle().promise();
    p.scheduler = this;
    p.task = task->id;
    task->resumeAt = routine.handle();
    task->root = std::move(routine);
    Task* raw = task.get();
    tasks_.push_back(std::move(task));
    resume(*raw);
    RoutineHandle handle{raw->id};
    if (resumeDepth_ == 0) sweep();
    return handle;
}

RoutineScheduler::Task* RoutineScheduler::find(uint64_t id) {
    // A routine that waits is nearly always the one running.
    if (running_ && running_->id == id) return running_;
    for (auto& t : tasks_)
        if (t->id == id) return t.get();
    return nullptr;
}

void RoutineScheduler::stop(RoutineHandle handle) {
    // Only marks: a routine that stops itself still runs on to its next wait, as its frame cannot
    // be destroyed while it executes.
    if (Task* t = find(handle.id)) t->stopped = true;
    if (resumeDepth_ == 0) sweep();
}

void RoutineScheduler::stopOwnedBy(const Object* owner) {
    for (auto& t : tasks_)
        if (t->owner && t->owner == owner->lifeline()) t->stopped = true;
    if (resumeDepth_ == 0) sweep();
}

bool RoutineScheduler::running(RoutineHandle handle) const {
    for (auto& t : tasks_)
        if (t->id == handle.id) return !t->stopped && !t->root.done();
    return false;
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped && !t->root.done(); }));
}

void RoutineScheduler::sleep(uint64_t task, std::coroutine_handle<> resumeAt, WaitKind kind, double seconds) {
    Task* t = find(task);
    if (!t) return;
    t->kind = kind;
    t->resumeAt = resumeAt;
    t->condition = nullptr;
    // Waits are kept in steps, so a whole number of them is reached exactly.
    if (kind == WaitKind::ScaledTime) t->wakeAt = clock_.scaledSteps() + Clock::stepsIn(seconds);
    if (kind == WaitKind::RealTime) t->wakeAt = static_cast<double>(clock_.frame()) + Clock::stepsIn(seconds);
    // Even a timed wait of 0 seconds lasts until the next frame: at frame 10 its wakeAt is already
    // reached, but wakeFrame is 11.
    t->wakeFrame = clock_.frame() + 1;
}

void RoutineScheduler::sleepUntil(uint64_t task, std::coroutine_handle<> resumeAt, std::function<bool()> condition) {
    Task* t = find(task);
    if (!t) return;
    t->kind = WaitKind::Condition;
    t->resumeAt = resumeAt;
    t->condition = std::move(condition);
}

void RoutineScheduler::resume(Task& task) {
    if (task.owner && (!task.owner->object || task.owner->object->isDying())) {
        task.stopped = true;
        return;
    }
    task.kind = WaitKind::None;
    // Taken out so the same point is not resumed twice; the next wait must store a new one. It may
    // belong to an inner routine, while task.root stays the outermost.
    std::coroutine_handle<> h = std::exchange(task.resumeAt, {});
    if (!h) return;
    ++resumeDepth_;
    Task* outer = std::exchange(running_, &task);
    h.resume();
    running_ = outer;
    --resumeDepth_;
    if (task.root.done()) {
        // Errors of awaited routines are rethrown into the routine awaiting them, so only one that
        // got out of the outermost routine is seen here.
        if (const std::exception_ptr& error = task.root.handle().promise().error)
            DispatchErrors::escaped(ownerOf(task), "routine", error);
        task.stopped = true;
    }
}

const Component* RoutineScheduler::ownerOf(const Task& task) {
    return task.owner ? dynamic_cast<const Component*>(task.owner->object) : nullptr;
}

bool RoutineScheduler::conditionMet(Task& task) {
    if (!task.condition) return false;
    try {
        return task.condition();
    } catch (...) {
        // A condition that throws ends its routine, as an error inside the routine would.
        DispatchErrors::escaped(ownerOf(task), "routine", std::current_exception());
        task.stopped = true;
        return false;
    }
}

void RoutineScheduler::resumeDue() {
    // Routines started while this pass runs wait for the next one.
    const size_t n = tasks_.size();
    const double now = clock_.scaledSteps();
    const double realNow = static_cast<double>(clock_.frame());
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        if (t.stopped) continue;
        bool due = false;
        switch (t.kind) {
            case WaitKind::ScaledTime: due = now >= t.wakeAt && clock_.frame() >= t.wakeFrame; break;
            case WaitKind::RealTime: due = realNow >= t.wakeAt && clock_.frame() >= t.wakeFrame; break;
            case WaitKind::Frame: due = clock_.frame() >= t.wakeFrame; break;
            case WaitKind::Condition: due = conditionMet(t); break;
            default: break;
        }
        if (due) resume(t);
    }
    sweep();
}

void RoutineScheduler::resumePhysicsWaiters() {
    const size_t n = tasks_.size();
    for (size_t i = 0; i < n && i < tasks_.size(); ++i) {
        Task& t = *tasks_[i];
        // A routine that waits for another physics step here is not resumed again in this pass, as
        // the index moves on past it.
        if (!t.stopped && t.kind == WaitKind::PhysicsStep) resume(t);
    }
    sweep();
}

void RoutineScheduler::sweep() {
    size_t kept = 0;
    for (size_t i = 0; i < tasks_.size(); ++i) {
        std::unique_ptr<Task>& t = tasks_[i];
        // A stopped task that is still running is kept, since destroying the frame of a running
        // coroutine is undefined behaviour.
        const bool ended = (t->stopped || t->root.done()) && !(t->stopped && t.get() == running_);
        if (!ended) {
            // Survivors slide down in order: with the middle one of three ended, the third moves
            // to slot 1 and the list is cut to 2.
            if (kept != i) tasks_[kept] = std::move(t);
            ++kept;
            continue;
        }
        // Let go of the frame, the owner and the condition before the task waits for reuse.
        t->root = Routine();
        t->condition = nullptr;
        t->owner.reset();
        t->resumeAt = {};
        t->kind = WaitKind::None;
        t->stopped = false;
        spare_.push_back(std::move(t));
    }
    tasks_.resize(kept);
}

}  // namespace eng
