// Step-by-step routines as C++20 coroutines, resumed by the engine once per frame.
//
//   Routine Blink(Image& image) {
//       co_await WaitForSeconds{0.5f};
//       image.color = Color::Clear();
//       co_await NextFrame{};
//       co_await OtherRoutine();          // runs a child routine to its end
//       co_await WaitUntil{[&] { return ready; }};
//   }
//
// Start one with Component::StartCoroutine (owned by the component) or
// Engine::StartRoutine (owned by nobody); it runs at once up to its first wait.
// Waits: seconds of game time, the next frame, the end of the frame, the next fixed step, until a
// predicate holds (checked once per frame from the next frame on), another routine's end.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {

struct RoutineRecord;

class Routine {
public:
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> self) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // Declared so that the coroutine's arguments are never taken as aggregate initialisers.
        promise_type() {}
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;
        bool finished = false;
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

    // Awaiting a routine runs it as a child of the awaiting one and resumes the parent when the
    // child ends.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{_handle}; }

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

enum class WaitKind { None, NextFrame, Seconds, EndOfFrame, FixedUpdate, Until };

// Base of the awaitable waits: registers what the routine waits for with its record.
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

struct NextFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};

// A reusable wait object: one instance may be awaited any number of times.
struct WaitForSeconds : WaitBase {
    float seconds = 0.0f;
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const;
};

struct WaitForEndOfFrame : WaitBase {
    void await_suspend(Routine::Handle h) const;
};

struct WaitForFixedUpdate : WaitBase {
    void await_suspend(Routine::Handle h) const;
};

// Awaitables that own non-trivial members declare a constructor: g++ 12 destroys an
// aggregate-initialised temporary of a co_await expression twice.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> condition) : predicate(std::move(condition)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Waits until a separately started routine has ended (or was stopped).
struct WaitForRoutine {
    explicit WaitForRoutine(RoutineHandle awaited) : routine(std::move(awaited)) {}
    RoutineHandle routine;
    bool await_ready() const { return !routine.IsRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace Engine
