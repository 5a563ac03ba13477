#include "platform/engine/Engine.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>
#include <utility>

#include "platform/engine/EngineInternals.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() : _internals(std::make_unique<EngineInternals>(*this)), _previous(g_current) {
    g_current = this;
}

Engine::~Engine() {
    // Hooks that run while the objects go may still reach this engine as the current one.
    _internals->Shutdown();
    g_current = _previous;
}

Engine& Engine::Current() {
    if (g_current == nullptr) {
        std::fputs("No engine: construct an Engine::Engine before using game services\n", stderr);
        std::terminate();
    }
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    return _internals->CreateObject(std::move(name), parent);
}

GameObject& Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
    return _internals->Instantiate(prefab, parent);
}

void Engine::Destroy(GameObject& object) {
    _internals->Destroy(object);
}

void Engine::Destroy(Component& component) {
    _internals->Destroy(component);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    _internals->DontDestroyOnLoad(object);
}

GameObject* Engine::Find(std::string_view name) const {
    return _internals->Find(name);
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
    const std::vector<GameObject*> found = _internals->FindAllWithTag(tag);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    return _internals->FindAllWithTag(tag);
}

void Engine::VisitComponents(bool includeInactive,
                             const std::function<bool(Component&)>& visit) const {
    _internals->Walk(includeInactive ? Reach::AllObjects : Reach::ActiveObjects, visit);
}

size_t Engine::objectCount() const {
    return _internals->objectCount();
}

SceneManager& Engine::scenes() {
    return _internals->scenes();
}

RoutineScheduler& Engine::routines() {
    return _internals->routines();
}

RoutineHandle Engine::StartRoutine(Routine routine) {
    return _internals->routines().Start(std::move(routine), nullptr);
}

void Engine::Step(float deltaSeconds) {
    ++_frame;
    _deltaTime = deltaSeconds;
    _time += deltaSeconds;
    RoutineScheduler& routines = _internals->routines();
    routines.BeginFrame(_time, _frame);
    _internals->posts().RunAll();
    _internals->RunFixedSteps(deltaSeconds);
    _internals->StartAndUpdate(deltaSeconds);
    routines.ResumeFrame();
    routines.ResumeEndOfFrame();
    _internals->FlushDestroys();
    _internals->scenes().ApplyPending();
    _internals->FlushDestroys();
    routines.Collect();
}

void Engine::RunFor(double seconds, float frameTime) {
    double remaining = seconds;
    while (remaining > 1e-9) {
        float step = remaining - frameTime < 1e-6 ? static_cast<float>(remaining) : frameTime;
        Step(step);
        remaining -= step;
    }
}

void Engine::RunFrames(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) {
        Step(frameTime);
    }
}

bool Engine::RunUntil(const std::function<bool()>& done, double realSeconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(realSeconds));
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        Step(kDefaultFrameTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Engine::RunRealTime(const std::function<bool()>& keepRunning) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (keepRunning()) {
        const auto frameStart = Clock::now();
        const float dt = std::chrono::duration<float>(frameStart - last).count();
        last = frameStart;
        Step(dt);
        if (_targetFrameRate > 0) {
            // A completed wait starts the next frame early, so that a chain of answers (the
            // start-up's steps) does not wait a frame for each link.
            RoutineScheduler& routines = _internals->routines();
            _internals->posts().RunWhileWaiting(
                frameStart + std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(1.0 / _targetFrameRate)),
                [&routines] { return routines.HasCompletedWaits(); });
        }
    }
}

void Engine::Post(std::function<void()> work) {
    _internals->posts().Post(std::move(work));
}

void Engine::SendApplicationPause(bool paused) {
    _internals->SendApplicationPause(paused);
}

void Engine::SendApplicationFocus(bool focused) {
    _internals->SendApplicationFocus(focused);
}

void Engine::SendApplicationQuit() {
    _internals->SendApplicationQuit();
}

Engine& Current() {
    return Engine::Current();  // the class's
}

}  // namespace Engine
