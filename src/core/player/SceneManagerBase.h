// Base of every scene manager: the component placed in a scene that builds the screen through its
// factory when it is created. A screen whose controller must stop its work when the scene goes
// (timers, subscriptions) overrides OnDisable and calls the controller's OnDisable.
#pragma once

#include <memory>

#include "platform/engine/Component.h"

template <typename TFactory>
class SceneManagerBase : public Engine::Component {
public:
    TFactory* factory() const { return _factory.get(); }

protected:
    void Awake() override {
        _factory = std::make_unique<TFactory>();
        _factory->Load();
    }

private:
    std::unique_ptr<TFactory> _factory;
};
