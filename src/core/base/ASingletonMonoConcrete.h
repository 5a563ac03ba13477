// A single instance of a component service. Get() returns the live instance; when there is none
// (never created, or its object was destroyed) it takes an active component of type T from the
// loaded scenes, or else creates an object named after T, adds a T to it and marks that object to
// survive scene loads. A component found in a scene is taken as it is: it survives scene loads
// only if it marks itself so.
//
// C++ has no portable type names, so each service names itself:
//     class NewInternetManager : public ASingletonMonoConcrete<NewInternetManager> {
//     public:
//         static constexpr const char* kTypeName = "NewInternetManager";
//     };
// A class that cannot carry the constant may specialise SingletonName<T> instead.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/LifeToken.h"

template <typename T>
struct SingletonName {
    static constexpr const char* value = T::kTypeName;
};

template <typename T>
class ASingletonMonoConcrete : public Engine::Component {
public:
    static T& Get() {
        if (T* live = _instance.Get()) {
            return *live;
        }
        Engine::Engine& engine = Engine::Current();
        if (T* found = engine.FindObjectOfType<T>()) {
            _instance.Reset(found);
            return *found;
        }
        Engine::GameObject& object = engine.CreateObject(SingletonName<T>::value);
        // AddComponent wakes the component before it is stored here; an Awake that calls Get()
        // still finds it, already attached to its object, by the scene search above.
        T& created = object.template AddComponent<T>();
        _instance.Reset(&created);
        engine.DontDestroyOnLoad(object);
        return created;
    }

    // The live instance, or nullptr; never creates one.
    static T* Peek() { return _instance.Get(); }

protected:
    ASingletonMonoConcrete() = default;

private:
    static inline Engine::WeakRef<T> _instance;
};
