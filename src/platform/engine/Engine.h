// The engine: owns the objects, the scenes and the routines, and runs frames.
//
// Step(dt) runs one frame: main-thread posts (HTTP completions and the like), fixed-step waits,
// Start of components that have not started, Update, frame waits of routines, end-of-frame
// waits, deferred destroys, then scene loads and unloads. The clock is either manual (tests:
// RunFor / RunFrames with a fixed frame time) or real (the front end: RunRealTime at the target
// frame rate). Game code never reads the system clock: it gets the frame's time from here.
//
// One engine is current at a time (the last constructed); game services reach it with Current().
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

class Engine {
public:
    static constexpr float kDefaultFrameTime = 1.0f / 60.0f;
    static constexpr float kFixedDeltaTime = 0.02f;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The current engine. Asserts when there is none: construct one first.
    static Engine& Current();
    static bool HasCurrent();

    // --- objects
    // A new active object in the scene being built (else the active scene), or under `parent`.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // Moves the object's root into the persistent scene so it survives scene loads.
    void DontDestroyOnLoad(GameObject& object);

    // First active object with that name in a loaded scene.
    GameObject* Find(std::string_view name) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& object : _objects) {
            if (object->destroyed() || (!includeInactive && !object->activeInHierarchy())) {
                continue;
            }
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        for (const auto& object : _objects) {
            if (object->destroyed() || (!includeInactive && !object->activeInHierarchy())) {
                continue;
            }
            for (const auto& c : object->components()) {
                if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyed()) {
                    found.push_back(typed);
                }
            }
        }
        return found;
    }
    size_t objectCount() const { return _objects.size(); }

    SceneManager& scenes() { return *_scenes; }
    RoutineScheduler& routines() { return _routines; }
    // A routine owned by no component: it runs until it ends or is stopped.
    RoutineHandle StartRoutine(Routine routine) {
        return _routines.Start(std::move(routine), nullptr);
    }

    // --- frames
    void Step(float deltaSeconds);
    // Runs frames of `frameTime` (the last one shorter) until `seconds` have passed.
    void RunFor(double seconds, float frameTime = kDefaultFrameTime);
    void RunFrames(int frames, float frameTime = kDefaultFrameTime);
    // Runs frames of kDefaultFrameTime, a millisecond of real time apart, until `done` holds
    // (asked before each frame) or `realSeconds` of real time have passed: for waits on answers
    // that other threads deliver in real time while the game runs on the manual clock. True when
    // `done` held.
    bool RunUntil(const std::function<bool()>& done, double realSeconds);
    // Runs frames on the wall clock at the target frame rate while `keepRunning` says so (asked
    // before each frame). Work posted while the loop waits for the next frame runs at once, so a
    // chain of backend requests does not wait a frame per answer.
    void RunRealTime(const std::function<bool()>& keepRunning);

    double time() const { return _time; }
    float deltaTime() const { return _deltaTime; }
    uint64_t frameCount() const { return _frame; }
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }
    int targetFrameRate() const { return _targetFrameRate; }

    // Thread-safe: runs `work` on the main thread at the start of the next frame, or earlier
    // while RunRealTime waits between frames.
    void Post(std::function<void()> work);

    // --- application notices, sent to every active component
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);
    void SendApplicationQuit();

    // Screen size in pixels.
    Vector2 screenSize{1080.0f, 1920.0f};

    // --- lifecycle plumbing used by GameObject and SceneManager
    bool lifecycleDeferred() const { return _deferDepth > 0; }
    void BeginDeferredLifecycle() { ++_deferDepth; }
    // Wakes every object created since the matching Begin, in creation order.
    void EndDeferredLifecycle();
    void NoteCreatedWhileDeferred(GameObject& object) { _deferredRoots.push_back(&object); }
    // Destroys every object of a scene now (scene unloads).
    void DestroySceneObjects(Scene& scene);
    // Awake (once) and OnEnable (when enabled) of a component whose object is active.
    static void WakeComponent(Component& component);
    // Runs the hooks of a subtree whose activity in the hierarchy just changed.
    void PropagateActivity(GameObject& object, bool nowActive);
    // Takes the object out of its parent's children or its scene's roots.
    void Detach(GameObject& object);
    void SetSceneOfTree(GameObject& object, Scene* scene);

private:
    void RunPosts();
    // Sleeps until `until`, running posted work as it arrives.
    void WaitRunningPosts(std::chrono::steady_clock::time_point until);
    void StartAndUpdate(float deltaSeconds);
    void FlushDestroys();
    void DestroyNow(GameObject& object);
    void Broadcast(const std::function<void(Component&)>& call);
    void RemoveFromOwner(GameObject& object);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::unique_ptr<SceneManager> _scenes;
    RoutineScheduler _routines;
    std::vector<GameObject*> _destroyQueue;
    std::vector<Component*> _componentDestroyQueue;
    std::vector<GameObject*> _deferredRoots;
    int _deferDepth = 0;

    std::mutex _postMutex;
    std::condition_variable _postArrived;
    std::vector<std::function<void()>> _posts;

    double _time = 0.0;
    float _deltaTime = 0.0f;
    double _fixedAccumulator = 0.0;
    uint64_t _frame = 0;
    int _targetFrameRate = 60;
    Engine* _previous = nullptr;
};

// The current engine, as Engine::Current(): the short way game code reaches it.
Engine& Current();

}  // namespace Engine
