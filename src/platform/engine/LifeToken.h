// A liveness token: objects and components own one; WeakRef<T> holds a weak copy and reads as
// null once the owner is destroyed, the way game code checks "is that object still there".
#pragma once

#include <memory>

namespace Engine {

class LifeToken {
public:
    LifeToken() : _alive(std::make_shared<bool>(true)) {}
    LifeToken(const LifeToken&) = delete;
    LifeToken& operator=(const LifeToken&) = delete;
    ~LifeToken() { *_alive = false; }

    std::weak_ptr<bool> Watch() const { return _alive; }
    void Kill() { *_alive = false; }
    bool Alive() const { return *_alive; }

private:
    std::shared_ptr<bool> _alive;
};

// Weak reference to an engine object or component: Get() is nullptr once it was destroyed.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* target) { Reset(target); }

    void Reset(T* target = nullptr) {
        _target = target;
        _alive = target ? target->Life().Watch() : std::weak_ptr<bool>{};
    }
    T* Get() const {
        auto alive = _alive.lock();
        return alive && *alive ? _target : nullptr;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* _target = nullptr;
    std::weak_ptr<bool> _alive;
};

}  // namespace Engine
