// The engine: owns the objects, the scenes and the routines, and runs frames.
//
// Step(dt) runs one frame: main-thread posts (HTTP completions and the like), fixed-step waits,
// Start of components that have not started, Update, frame waits of routines, end-of-frame
// waits, deferred destroys, then scene loads and unloads. The clock is either manual (tests:
// RunFor / RunFrames with a fixed frame time) or real (the front end: RunRealTime at the target
// frame rate). Game code never reads the system clock: it gets the frame's time from here.
//
// One engine is current at a time (the last constructed); game services reach it with Current().
// The plumbing that drives the hooks lives in EngineInternals.h, for the engine's own sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Objects and scenes are complete here, as nearly every caller builds objects or loads scenes; the
// other engine types are only named.
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/AudioMixer.h"

namespace Engine {

class Component;
class EngineInternals;
class Routine;
class RoutineHandle;
class RoutineScheduler;
struct Prefab;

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
    // The first component of type T (in object creation order) of an active object, or of any
    // object when `includeInactive`.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        VisitComponents(includeInactive, [&found](Component& c) {
            found = dynamic_cast<T*>(&c);
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        VisitComponents(includeInactive, [&found](Component& c) {
            if (auto* typed = dynamic_cast<T*>(&c)) {
                found.push_back(typed);
            }
            return true;
        });
        return found;
    }
    size_t objectCount() const;

    SceneManager& scenes();
    // The scheduler (RoutineScheduler.h), for tests and for stopping unowned routines by handle.
    RoutineScheduler& routines();
    // A routine owned by no component: it runs until it ends or is stopped.
    RoutineHandle StartRoutine(Routine routine);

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
    // The mixer every audio source plays through (AudioSource::outputAudioMixerGroup).
    AudioMixer audioMixer;
    // The pointer as Input last saw it: held between a press and its release, and where it is
    // (screen pixels), so that a widget can follow a drag frame by frame.
    struct PointerState {
        bool held = false;
        Vector2 position;
    };
    PointerState pointer;

private:
    friend class EngineInternals;

    // Visits the live components of active objects (of all objects when `includeInactive`) until
    // `visit` returns false.
    void VisitComponents(bool includeInactive, const std::function<bool(Component&)>& visit) const;

    std::unique_ptr<EngineInternals> _internals;
    double _time = 0.0;
    float _deltaTime = 0.0f;
    uint64_t _frame = 0;
    int _targetFrameRate = 60;
    Engine* _previous = nullptr;
};

// The current engine, as Engine::Current(): the short way game code reaches it.
Engine& Current();

}  // namespace Engine
