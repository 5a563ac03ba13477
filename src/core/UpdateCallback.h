// A per-frame callback that can be compared: the pair (target object, method), as a delegate of a
// managed language compares. Unsubscribing needs that identity, which std::function lacks.
//
//     auto cb = UpdateCallback::Bind<&Timer::Tick>(timer);   // void Timer::Tick(float)
//     auto fn = UpdateCallback::Of(&FreeTick);                // void FreeTick(float)
//
// A callback bound to a component also watches the component's life: once it is destroyed the
// callback reports itself dead instead of calling into freed memory.
#pragma once

#include <memory>
#include <type_traits>

#include "platform/engine/Component.h"

class UpdateCallback {
public:
    using Free = void (*)(float);

    UpdateCallback() = default;

    template <auto Method, typename C>
    static UpdateCallback Bind(C& target) {
        UpdateCallback cb;
        cb._target = &target;
        cb._invoke = &InvokeMember<C, Method>;
        if constexpr (std::is_base_of_v<Engine::Component, C>) {
            cb._alive = target.Life().Watch();
            cb._watched = true;
        }
        return cb;
    }

    static UpdateCallback Of(Free function) {
        UpdateCallback cb;
        cb._target = reinterpret_cast<void*>(function);
        cb._invoke = &InvokeFree;
        return cb;
    }

    explicit operator bool() const { return _invoke != nullptr; }

    // False once a watched component target was destroyed.
    bool TargetAlive() const {
        if (!_watched) {
            return true;
        }
        auto alive = _alive.lock();
        return alive && *alive;
    }

    void operator()(float deltaSeconds) const { _invoke(_target, deltaSeconds); }

    // Same target and same method.
    bool operator==(const UpdateCallback& other) const {
        return _target == other._target && _invoke == other._invoke;
    }

private:
    using Invoker = void (*)(void* target, float deltaSeconds);

    template <typename C, auto Method>
    static void InvokeMember(void* target, float deltaSeconds) {
        (static_cast<C*>(target)->*Method)(deltaSeconds);
    }
    static void InvokeFree(void* target, float deltaSeconds) {
        reinterpret_cast<Free>(target)(deltaSeconds);
    }

    void* _target = nullptr;
    Invoker _invoke = nullptr;
    std::weak_ptr<bool> _alive;
    bool _watched = false;
};
