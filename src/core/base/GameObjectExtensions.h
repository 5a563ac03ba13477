// Helpers for scene objects: scene-placed singletons that persist (every scene that contains one
// brings a new copy, and only the first copy may stay), and optional objects a screen may lack.
#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

class GameObjectExtensions {
public:
    // Destroys `component`'s object and returns true when another live component of the same type
    // exists; returns false when `component` is the only one. C is the component's own type.
    template <typename C>
    static bool DestroyIfSingletonExist(C& component) {
        Engine::Engine& engine = Engine::Current();
        for (C* other : engine.FindObjectsOfType<C>()) {
            if (other != &component) {
                engine.Destroy(component.gameObject());
                return true;
            }
        }
        return false;
    }

    // Shows or hides `object`; a screen without that object (nullptr) is left as it is.
    static void SetActiveIfAny(Engine::GameObject* object, bool active) {
        if (object != nullptr) {
            object->SetActive(active);
        }
    }
};
