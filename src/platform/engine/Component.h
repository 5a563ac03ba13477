// Base of everything attached to a GameObject. The engine calls the hooks in the usual order:
// Awake once (when the object is first active), OnEnable/OnDisable as the component becomes
// active or inactive, Start once before its first Update, Update every frame while active and
// enabled, OnDestroy when it is destroyed. Application notices reach every active component.
// Routines started on a component stop when its object is deactivated or it is destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/LifeToken.h"
#include "platform/engine/Routine.h"

namespace Engine {

class GameObject;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *_gameObject; }
    const std::string& name() const;

    // A disabled component keeps its routines but gets no Update.
    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component. It runs at once up to its first wait.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    LifeToken& Life() { return _life; }
    bool destroyed() const { return !_life.Alive(); }

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float deltaSeconds) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationFocus(bool focused) {}
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class EngineInternals;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    uint64_t _attachOrder = 0;    // walks skip components attached after they began
    LifeToken _life;
};

}  // namespace Engine
