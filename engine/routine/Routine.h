#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/BlockPool.h"
#include "engine/core/Coroutine.h"

namespace eng {

class RoutineScheduler;

// Names one started routine so its owner can stop it. Empty when default-made.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

// A timed routine: a C++20 coroutine that waits in scaled game time.
//
//   Routine blink(Ref<Node> lamp) { for (;;) { co_await wait(0.5); lamp->setActive(!lamp->activeSelf()); } }
//   startRoutine(blink(lampNode));
//
// A routine may co_await another routine, which then runs to its end first.
// Parameters are copied into the routine: take values and handles, never references,
// and never write a capturing lambda as a routine (its captures dangle after a wait).
class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint64_t task = 0;
        std::coroutine_handle<> continuation;
        std::exception_ptr error;

        // Frames come from the block pool (a routine is started for every shot).
        static void* operator new(std::size_t size) { return BlockPool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { BlockPool::release(frame, size); }

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (h.promise().continuation) return h.promise().continuation;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }

    // Awaiting a routine from another runs it as part of the caller's task.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        promise_type& p = handle_.promise();
        p.scheduler = parent.promise().scheduler;
        p.task = parent.promise().task;
        p.continuation = parent;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace eng
