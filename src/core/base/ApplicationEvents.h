// Placed on an object that must hear application notices in every scene: when created it marks
// its object to survive scene loads (in place, without detaching it).
#pragma once

#include "platform/engine/Engine.h"

class ApplicationEvents : public Engine::Component {
protected:
    void Awake() override { Engine::Current().DontDestroyOnLoad(gameObject()); }
};
