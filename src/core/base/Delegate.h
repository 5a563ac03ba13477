// A callback that can be compared: the pair (receiver, method), as a delegate of a managed
// language compares. Unsubscribing from a per-frame list or the event bus needs that identity,
// which std::function lacks.
//
//     auto tick = Delegate<float>::Bind<&Timer::Tick>(timer);       // void Timer::Tick(float)
//     auto free = Delegate<float>::Of<&FreeTick>();                 // void FreeTick(float)
//     auto ptr  = Delegate<float>::Of(&FreeTick);                   // the same, from a pointer
//
// A delegate bound to a component also watches the component's life: once it is destroyed the
// delegate reports itself dead (Alive() false) instead of calling into freed memory.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Component.h"

template <typename Arg>
class Delegate {
public:
    using Free = void (*)(Arg);

    Delegate() = default;

    // Calls receiver.*Method(arg); the method may take the argument by value or by reference.
    template <auto Method, typename C>
    static Delegate Bind(C& receiver) {
        Delegate delegate;
        delegate._receiver = &receiver;
        delegate._invoke = &InvokeMember<C, Method>;
        if constexpr (std::is_base_of_v<Engine::Component, C>) {
            delegate._alive = receiver.Life().Watch();
            delegate._watched = true;
        }
        return delegate;
    }

    template <auto Function>
    static Delegate Of() {
        Delegate delegate;
        delegate._invoke = &InvokeStatic<Function>;
        return delegate;
    }

    static Delegate Of(Free function) {
        Delegate delegate;
        delegate._receiver = reinterpret_cast<void*>(function);
        delegate._invoke = &InvokeFree;
        return delegate;
    }

    explicit operator bool() const { return _invoke != nullptr; }

    // False once a watched component receiver was destroyed.
    bool Alive() const {
        if (!_watched) {
            return true;
        }
        auto alive = _alive.lock();
        return alive && *alive;
    }

    void operator()(Arg arg) const { _invoke(_receiver, arg); }

    // Same receiver and same method (or the same free function).
    bool operator==(const Delegate& other) const {
        return _receiver == other._receiver && _invoke == other._invoke;
    }

private:
    using Invoker = void (*)(void* receiver, Arg arg);

    template <typename C, auto Method>
    static void InvokeMember(void* receiver, Arg arg) {
        (static_cast<C*>(receiver)->*Method)(arg);
    }
    template <auto Function>
    static void InvokeStatic(void*, Arg arg) {
        Function(arg);
    }
    static void InvokeFree(void* receiver, Arg arg) { reinterpret_cast<Free>(receiver)(arg); }

    void* _receiver = nullptr;
    Invoker _invoke = nullptr;
    std::weak_ptr<bool> _alive;
    bool _watched = false;
};
