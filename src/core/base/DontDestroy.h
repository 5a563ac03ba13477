// Placed on a scene object that must outlive its scene: when created it detaches the object from
// its parent and moves it to the objects that survive scene loads.
#pragma once

#include "platform/engine/Engine.h"

class DontDestroy : public Engine::Component {
protected:
    void Awake() override {
        gameObject().SetParent(nullptr);
        Engine::Current().DontDestroyOnLoad(gameObject());
    }
};
