// A result that arrives as posted work (an HTTP answer, a service's callback, a file written by
// another thread) and that a routine awaits without checking for it every frame:
//
//   Completion<std::string> answer;
//   http.Send(request, [answer](const HttpResponse& r) { answer.Complete(r.body); });
//   const std::string body = co_await answer;
//
// Complete runs on the main thread: in a callback there, or from another thread through
// Engine::Post. The first Complete delivers the value; later ones are ignored. A waiting routine
// is not resumed inside Complete but at the frame phase that follows it, and never in the frame
// in which its wait began (the rule of the other waits); awaiting a completion that has already
// completed goes on at once. Copies share one result, so a callback keeps a copy and the routine
// awaits its own; every routine awaiting it gets a copy of the value. A stopped routine is only
// forgotten, so a Complete that comes after its waiter is gone does nothing.
#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/engine/CompletionSignal.h"
#include "platform/engine/RoutinePromise.h"

namespace Engine {

template <typename T = void>
class Completion {
    using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    struct State : CompletionSignal {
        std::optional<Value> value;
    };

public:
    Completion() : _state(std::make_shared<State>()) {}
    Completion(const Completion&) = default;
    Completion& operator=(const Completion&) = default;

    void Complete() const requires std::is_void_v<T> { Deliver(std::monostate{}); }
    void Complete(Value value) const requires(!std::is_void_v<T>) { Deliver(std::move(value)); }
    bool IsComplete() const { return _state->complete(); }

    class Awaiter {
    public:
        explicit Awaiter(std::shared_ptr<State> state) : _state(std::move(state)) {}
        bool await_ready() const noexcept { return _state->complete(); }
        template <RoutineCoroutine P>
        void await_suspend(std::coroutine_handle<P> h) const {
            _state->AddWaiter(h.promise().Record(), h);
        }
        T await_resume() const {
            if constexpr (!std::is_void_v<T>) {
                return *_state->value;
            }
        }

    private:
        std::shared_ptr<State> _state;
    };
    Awaiter operator co_await() const { return Awaiter(_state); }

private:
    void Deliver(Value value) const {
        if (_state->complete()) {
            return;
        }
        _state->value.emplace(std::move(value));
        _state->Fire();
    }

    std::shared_ptr<State> _state;
};

}  // namespace Engine
