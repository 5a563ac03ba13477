// What every routine coroutine (Routine, Task<T>) keeps in its promise: the record of the started
// routine it runs in, the coroutine to resume when it ends, and whether it ended. The waits find
// the record here, so they work the same in a Routine and in a Task it awaits.
#pragma once

#include <concepts>
#include <coroutine>

namespace Engine {

struct RoutineRecord;

class RoutinePromise {
public:
    // Resumes the awaiting coroutine, if any, when the body has ended.
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <typename P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) noexcept {
            return self.promise().Ended();
        }
        void await_resume() const noexcept {}
    };

    // Declared so that the coroutine's arguments are never taken as aggregate initialisers.
    RoutinePromise() {}

    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception();

    // Makes `child` (not started yet) run inside this coroutine's routine, and this coroutine
    // (`self`) resume when the child ends. Returns the coroutine to run now: the child.
    std::coroutine_handle<> AwaitChild(RoutinePromise& child, std::coroutine_handle<> childHandle,
                                       std::coroutine_handle<> self);
    // The record of the started routine this coroutine runs in. Terminates (with a message) when
    // the routine was never started: a wait needs the scheduler.
    RoutineRecord& Record() const;
    // Marks the body ended; returns the coroutine to resume now.
    std::coroutine_handle<> Ended() noexcept;

    RoutineRecord* record = nullptr;
    std::coroutine_handle<> continuation;
    bool finished = false;
};

// A coroutine whose promise can wait on the routine scheduler.
template <typename P>
concept RoutineCoroutine = std::derived_from<P, RoutinePromise>;

}  // namespace Engine
