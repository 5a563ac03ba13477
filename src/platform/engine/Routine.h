// Step-by-step routines as C++20 coroutines, resumed by the engine once per frame.
//
//   Routine Blink(Image& image) {
//       co_await WaitForSeconds{0.5f};
//       image.color = Color::Clear();
//       co_await NextFrame{};
//       co_await OtherRoutine();          // runs a child routine to its end
//       int n = co_await CountTaps();     // a Task<int> (Task.h): a child that gives a value
//       co_await WaitUntil{[&] { return ready; }};
//   }
//
// Start one with Component::StartCoroutine (owned by the component), Engine::StartRoutine (owned
// by nobody) or a RoutineScope (a group that stops as one); it runs at once up to its first wait.
// Waits: seconds of game time, the next frame, the end of the frame, the next fixed step, until a
// predicate holds (checked once per frame from the next frame on), another routine's end, a
// Completion (Completion.h) that posted work completes.
//
// Two g++ 12 faults shape routine code. It destroys an aggregate (a lambda too) that is a
// temporary of a co_await expression twice when the routine is stopped while it waits: awaitables
// and coroutine types with owned members declare a constructor, and a lambda is never a temporary
// of a co_await (name it first). And a co_await that is an operand of || or && is miscompiled
// (the condition comes out wrong, or the routine traps): await into a named value first.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/RoutinePromise.h"

namespace Engine {

struct RoutineRecord;

class Routine {
public:
    struct promise_type : RoutinePromise {
        // Declared so that the coroutine's arguments are never taken as aggregate initialisers.
        promise_type() {}
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        void return_void() {}
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(_handle); }
    Handle handle() const { return _handle; }

    // Awaiting a routine runs it as a child of the awaiting one (a Routine or a Task) and resumes
    // the parent when the child ends.
    struct ChildAwaiter {
        explicit ChildAwaiter(Handle awaited) : child(awaited) {}
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <RoutineCoroutine P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            return parent.promise().AwaitChild(child.promise(), child, parent);
        }
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter(_handle); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    Handle _handle;
};

// The handle of a started routine. Safe to keep after the routine ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineRecord> record) : _record(std::move(record)) {}
    bool IsRunning() const;
    bool operator==(const RoutineHandle& other) const {
        return !_record.owner_before(other._record) && !other._record.owner_before(_record);
    }
    std::shared_ptr<RoutineRecord> record() const { return _record.lock(); }

private:
    std::weak_ptr<RoutineRecord> _record;
};

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, FixedUpdate, Until, Completion };

// Base of the scheduler's waits: Wait::Begin tells the scheduler what the routine waits for.
template <typename Wait>
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    template <RoutineCoroutine P>
    void await_suspend(std::coroutine_handle<P> h) const {
        static_cast<const Wait&>(*this).Begin(h.promise().Record(), h);
    }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitBase<NextFrame> {
    void Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const;
};

// A reusable wait object: one instance may be awaited any number of times.
struct WaitForSeconds : WaitBase<WaitForSeconds> {
    float seconds = 0.0f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const;
};

struct WaitForEndOfFrame : WaitBase<WaitForEndOfFrame> {
    void Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const;
};

struct WaitForFixedUpdate : WaitBase<WaitForFixedUpdate> {
    void Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const;
};

struct WaitUntil : WaitBase<WaitUntil> {
    explicit WaitUntil(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const;
};

// Waits until a separately started routine has ended (or was stopped).
struct WaitForRoutine : WaitBase<WaitForRoutine> {
    explicit WaitForRoutine(RoutineHandle awaited) : routine(std::move(awaited)) {}
    RoutineHandle routine;
    bool await_ready() const { return !routine.IsRunning(); }
    void Begin(RoutineRecord& record, std::coroutine_handle<> leaf) const;
};

// Gives a routine its own handle without waiting. Code that calls out (an answer's handler, a
// service) and may be stopped by what it called checks the handle before it goes on: a stop
// takes effect at the routine's next wait, and what it does until then must not run.
//
//   const RoutineHandle self = co_await ThisRoutine{};
//   handler();
//   if (!self.IsRunning()) co_return;
struct ThisRoutine {
    ThisRoutine() {}
    bool await_ready() const noexcept { return false; }
    template <RoutineCoroutine P>
    bool await_suspend(std::coroutine_handle<P> h) {
        Take(h.promise().Record());
        return false;  // goes on at once
    }
    RoutineHandle await_resume() const { return RoutineHandle(_record); }

private:
    void Take(RoutineRecord& record);
    std::weak_ptr<RoutineRecord> _record;
};

}  // namespace Engine
