// The engine's lifecycle plumbing, for the engine's own sources (Engine, GameObject, Component,
// SceneManager) and nothing else: the object list, the scenes, routines and posted work, deferred
// wakes, activity changes, destroys and the component walk. Game code includes Engine.h, which
// shows none of this.
//
// Walk rule: a walk goes by index over the objects in creation order and their components in
// attach order. Objects and components added during a walk are first reached by the next walk (a
// component added in Start starts in the next frame). Removals wait: a destroyed object or
// component stays in its slot, unreached, until the destroys run at the end of the frame, and an
// object deactivated during a walk is not reached from then on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/PostQueue.h"
#include "platform/engine/RoutineScheduler.h"

namespace Engine {

class Component;
class Engine;
class GameObject;
class Scene;
class SceneManager;
struct Prefab;

// The components a walk reaches besides skipping destroyed objects and components.
enum class Reach {
    Running,        // awoken, enabled, on an object active in the hierarchy: hooks and notices
    ActiveObjects,  // any, on an object active in the hierarchy
    AllObjects,     // any, on active and inactive objects
};

class EngineInternals {
public:
    explicit EngineInternals(Engine& engine);
    ~EngineInternals();
    EngineInternals(const EngineInternals&) = delete;
    EngineInternals& operator=(const EngineInternals&) = delete;

    static EngineInternals& Of(Engine& engine);
    static EngineInternals& Current();

    SceneManager& scenes() { return *_scenes; }
    RoutineScheduler& routines() { return _routines; }
    PostQueue& posts() { return _posts; }

    // --- objects
    GameObject& CreateObject(std::string name, GameObject* parent);
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent);
    GameObject* Find(std::string_view name) const;
    // Active objects of loaded scenes whose tag is `tag`, in creation order.
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    size_t objectCount() const { return _objects.size(); }
    void DontDestroyOnLoad(GameObject& object);
    // Takes the object out of its parent's children or its scene's roots.
    void Detach(GameObject& object);
    void SetSceneOfTree(GameObject& object, Scene* scene);

    // --- lifecycle
    // Numbers a component just attached to its object and wakes it, unless wakes are deferred.
    void Adopt(Component& component);
    bool lifecycleDeferred() const { return _deferDepth > 0; }
    void BeginDeferredLifecycle() { ++_deferDepth; }
    // Wakes every object created since the matching Begin, in creation order.
    void EndDeferredLifecycle();
    // Runs the hooks of a subtree whose activity in the hierarchy just changed.
    void PropagateActivity(GameObject& object, bool nowActive);

    // --- destroys
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Runs the destroys requested during the frame.
    void FlushDestroys();
    // Destroys every object of a scene now (scene unloads).
    void DestroySceneObjects(Scene& scene);
    // Destroys every object, then the scenes, while the engine is still current.
    void Shutdown();

    // --- frames
    void RunFixedSteps(float deltaSeconds);
    // Start of the components that have not started, then Update of the started ones.
    void StartAndUpdate(float deltaSeconds);
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();
    // Visits the components that `reach` selects, by the walk rule above, until `visit` returns
    // false.
    void Walk(Reach reach, const std::function<bool(Component&)>& visit) const;

private:
    static void WakeComponent(Component& component);
    // Whether `reach` selects the object, and the component leaving its object aside.
    static bool Reaches(Reach reach, const GameObject& object);
    static bool Reaches(Reach reach, const Component& component);
    void NoteCreatedWhileDeferred(GameObject& object) { _deferredRoots.push_back(&object); }
    void DestroyNow(GameObject& object);
    // OnDisable (when enabled), OnDestroy (when awoken) and the end of its routines.
    void RunDestroyHooks(Component& component);
    // The walk itself, inlined into the per-frame walks (defined in the source).
    template <typename Visit>
    void WalkWith(Reach reach, Visit&& visit) const;
    // Calls `call` on every running component.
    template <typename Call>
    void Broadcast(Call&& call);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::unique_ptr<SceneManager> _scenes;
    RoutineScheduler _routines;
    PostQueue _posts;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    std::vector<GameObject*> _deferredRoots;
    int _deferDepth = 0;
    uint64_t _attachments = 0;
    double _fixedAccumulator = 0.0;
};

}  // namespace Engine
