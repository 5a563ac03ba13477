// A routine that gives the routine awaiting it a value:
//
//   Task<int> CountTaps(Button& button) {
//       int taps = 0;
//       ...
//       co_await NextFrame{};
//       co_return taps;
//   }
//   Routine Game() {
//       const int taps = co_await CountTaps(button);
//   }
//
// A task starts when it is awaited (from a Routine or another Task) and runs inside the awaiting
// routine: its waits are that routine's waits, and stopping the routine (or its scope) ends the
// task with it. Await a task once, as a temporary or moved. A routine without a value is a Routine.
#pragma once

#include <coroutine>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/engine/RoutinePromise.h"

namespace Engine {

template <typename T>
class Task {
    static_assert(!std::is_void_v<T>, "a task without a value is a Routine");

public:
    struct promise_type : RoutinePromise {
        // Declared so that the coroutine's arguments are never taken as aggregate initialisers.
        promise_type() {}
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        void return_value(T result) { value.emplace(std::move(result)); }

        std::optional<T> value;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    // Runs the task as a child of the awaiting coroutine; the value is the task's co_return.
    class Awaiter {
    public:
        explicit Awaiter(Handle child) : _child(child) {}
        bool await_ready() const noexcept { return _child.done(); }
        template <RoutineCoroutine P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            return parent.promise().AwaitChild(_child.promise(), _child, parent);
        }
        T await_resume() const { return std::move(*_child.promise().value); }

    private:
        Handle _child;
    };
    Awaiter operator co_await() && { return Awaiter(_handle); }

private:
    explicit Task(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
        }
        _handle = {};
    }

    Handle _handle;
};

}  // namespace Engine
