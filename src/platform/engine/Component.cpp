#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RoutineScheduler.h"

namespace Engine {

const std::string& Component::name() const {
    return _gameObject->name;
}

bool Component::isActiveAndEnabled() const {
    return _enabled && !destroyed() && _gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (_enabled == value) {
        return;
    }
    _enabled = value;
    if (destroyed() || !_awoken || !_gameObject->activeInHierarchy()) {
        return;
    }
    if (value && !_enabledCalled) {
        _enabledCalled = true;
        OnEnable();
    } else if (!value && _enabledCalled) {
        _enabledCalled = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    // Like the engines it imitates: an inactive or destroyed component cannot start routines.
    if (destroyed() || !_gameObject->activeInHierarchy()) {
        return {};
    }
    return Engine::Current().routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
    Engine::Current().routines().Stop(handle);
}

void Component::StopAllCoroutines() {
    Engine::Current().routines().StopOwnedBy(this);
}

}  // namespace Engine
