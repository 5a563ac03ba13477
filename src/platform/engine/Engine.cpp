#include "platform/engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace Engine {

namespace {
Engine* g_current = nullptr;
}  // namespace

Engine::Engine() : _scenes(std::make_unique<SceneManager>(*this)), _previous(g_current) {
    g_current = this;
}

Engine::~Engine() {
    _routines.StopAll();
    for (Scene* scene : _scenes->loadedScenes()) {
        DestroySceneObjects(*scene);
    }
    _routines.StopAll();
    _objects.clear();
    _scenes.reset();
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
    auto object = std::unique_ptr<GameObject>(new GameObject());
    GameObject& ref = *object;
    ref.name = std::move(name);
    _objects.push_back(std::move(object));
    if (parent != nullptr) {
        ref._parent = parent;
        ref._scene = parent->_scene;
        parent->_children.push_back(&ref);
    } else {
        ref._scene = &_scenes->TargetScene();
        ref._scene->_roots.push_back(&ref);
    }
    return ref;
}

GameObject& Engine::Instantiate(const Prefab& prefab, GameObject* parent) {
    // Like a scene, a prefab's objects wake together once the whole tree exists.
    BeginDeferredLifecycle();
    GameObject& root = CreateObject(prefab.name, parent);
    NoteCreatedWhileDeferred(root);
    if (prefab.build) {
        prefab.build(root);
    }
    EndDeferredLifecycle();
    return root;
}

void Engine::EndDeferredLifecycle() {
    if (--_deferDepth > 0) {
        return;
    }
    // Index walk: an Awake may create objects, which are woken at once (not deferred any more).
    std::vector<GameObject*> objects;
    objects.swap(_deferredRoots);
    for (GameObject* object : objects) {
        if (object->_destroyed || !object->activeInHierarchy()) {
            continue;
        }
        for (size_t i = 0; i < object->_components.size(); ++i) {
            if (!object->activeInHierarchy()) {
                break;
            }
            WakeComponent(*object->_components[i]);
        }
    }
}

void Engine::WakeComponent(Component& c) {
    if (c.destroyed()) {
        return;
    }
    if (!c._awoken) {
        c._awoken = true;
        c.Awake();
    }
    if (c._enabled && !c._enabledCalled && !c.destroyed() && c._gameObject->activeInHierarchy()) {
        c._enabledCalled = true;
        c.OnEnable();
    }
}

void Engine::PropagateActivity(GameObject& object, bool nowActive) {
    if (nowActive && lifecycleDeferred()) {
        NoteCreatedWhileDeferred(object);
    }
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c.destroyed()) {
            continue;
        }
        if (nowActive) {
            if (!lifecycleDeferred()) {
                WakeComponent(c);
            }
            continue;
        }
        if (c._enabledCalled) {
            c._enabledCalled = false;
            c.OnDisable();
        }
        _routines.StopOwnedBy(&c);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        GameObject* child = object._children[i];
        if (child->_activeSelf) {
            PropagateActivity(*child, nowActive);
        }
    }
}

void Engine::Detach(GameObject& object) {
    if (object._parent != nullptr) {
        std::erase(object._parent->_children, &object);
        object._parent = nullptr;
        return;
    }
    if (object._scene != nullptr) {
        std::erase(object._scene->_roots, &object);
    }
}

void Engine::SetSceneOfTree(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (GameObject* child : object._children) {
        SetSceneOfTree(*child, scene);
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = object.root();
    Scene& persistent = _scenes->persistentScene();
    if (root->_scene == &persistent) {
        return;
    }
    Detach(*root);
    persistent._roots.push_back(root);
    SetSceneOfTree(*root, &persistent);
}

GameObject* Engine::Find(std::string_view name) const {
    for (const auto& object : _objects) {
        if (!object->_destroyed && object->name == name && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

void Engine::Destroy(GameObject& object) {
    if (object._destroyed) {
        return;
    }
    object._destroyed = true;
    _destroyQueue.push_back(&object);
}

void Engine::Destroy(Component& component) {
    if (component.destroyed()) {
        return;
    }
    component._life.Kill();
    _componentDestroyQueue.push_back(&component);
}

void Engine::DestroyNow(GameObject& object) {
    // Children first, so that a parent's OnDestroy still finds its children's results in place.
    while (!object._children.empty()) {
        DestroyNow(*object._children.back());
    }
    for (auto& component : object._components) {
        Component& c = *component;
        if (c._enabledCalled) {
            c._enabledCalled = false;
            c.OnDisable();
        }
        if (c._awoken) {
            c.OnDestroy();
        }
        _routines.StopOwnedBy(&c);
        c._life.Kill();
        std::erase(_componentDestroyQueue, &c);
    }
    Detach(object);
    std::erase(_destroyQueue, &object);
    std::erase(_deferredRoots, &object);
    object._life.Kill();
    auto it = std::find_if(_objects.begin(), _objects.end(),
                           [&](const auto& owned) { return owned.get() == &object; });
    if (it != _objects.end()) {
        _objects.erase(it);
    }
}

void Engine::DestroySceneObjects(Scene& scene) {
    while (!scene._roots.empty()) {
        DestroyNow(*scene._roots.back());
    }
}

void Engine::FlushDestroys() {
    while (!_componentDestroyQueue.empty()) {
        Component* c = _componentDestroyQueue.back();
        _componentDestroyQueue.pop_back();
        if (c->_enabledCalled) {
            c->_enabledCalled = false;
            c->OnDisable();
        }
        if (c->_awoken) {
            c->OnDestroy();
        }
        _routines.StopOwnedBy(c);
        auto& owned = c->_gameObject->_components;
        std::erase_if(owned, [c](const auto& p) { return p.get() == c; });
    }
    while (!_destroyQueue.empty()) {
        GameObject* object = _destroyQueue.back();
        _destroyQueue.pop_back();
        DestroyNow(*object);
    }
}

void Engine::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_postMutex);
        _posts.push_back(std::move(work));
    }
    _postArrived.notify_one();
}

void Engine::WaitRunningPosts(std::chrono::steady_clock::time_point until) {
    for (;;) {
        {
            std::unique_lock lock(_postMutex);
            if (!_postArrived.wait_until(lock, until, [this] { return !_posts.empty(); })) {
                return;  // the next frame is due
            }
        }
        RunPosts();
        if (std::chrono::steady_clock::now() >= until) {
            return;  // work that keeps posting more never holds up a frame
        }
    }
}

void Engine::RunPosts() {
    std::vector<std::function<void()>> posts;
    {
        std::lock_guard lock(_postMutex);
        posts.swap(_posts);
    }
    for (auto& work : posts) {
        work();
    }
}

void Engine::StartAndUpdate(float deltaSeconds) {
    // Index walks over counts read at the start: objects and components added during the walk
    // start and update from the next frame.
    const size_t objectCount = _objects.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < objectCount && i < _objects.size(); ++i) {
            GameObject* object = _objects[i].get();
            if (object->_destroyed || !object->activeInHierarchy()) {
                continue;
            }
            const size_t componentCount = object->_components.size();
            for (size_t j = 0; j < componentCount && j < object->_components.size(); ++j) {
                Component& c = *object->_components[j];
                if (c.destroyed() || !c._enabled || !c._awoken || !object->activeInHierarchy()) {
                    continue;
                }
                if (pass == 0 && !c._started) {
                    c._started = true;
                    c.Start();
                } else if (pass == 1 && c._started) {
                    c.Update(deltaSeconds);
                }
            }
        }
    }
}

void Engine::Step(float deltaSeconds) {
    ++_frame;
    _deltaTime = deltaSeconds;
    _time += deltaSeconds;
    _routines.BeginFrame(_time, _frame);
    RunPosts();
    _fixedAccumulator += deltaSeconds;
    while (_fixedAccumulator + 1e-7 >= kFixedDeltaTime) {
        _fixedAccumulator -= kFixedDeltaTime;
        _routines.ResumeFixedStep();
    }
    StartAndUpdate(deltaSeconds);
    _routines.ResumeFrame();
    _routines.ResumeEndOfFrame();
    FlushDestroys();
    _scenes->ApplyPending();
    FlushDestroys();
    _routines.Collect();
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
            WaitRunningPosts(frameStart +
                             std::chrono::duration_cast<Clock::duration>(
                                 std::chrono::duration<double>(1.0 / _targetFrameRate)));
        }
    }
}

void Engine::Broadcast(const std::function<void(Component&)>& call) {
    const size_t objectCount = _objects.size();
    for (size_t i = 0; i < objectCount && i < _objects.size(); ++i) {
        GameObject* object = _objects[i].get();
        if (object->_destroyed || !object->activeInHierarchy()) {
            continue;
        }
        const size_t componentCount = object->_components.size();
        for (size_t j = 0; j < componentCount && j < object->_components.size(); ++j) {
            Component& c = *object->_components[j];
            if (!c.destroyed() && c._awoken && c._enabled) {
                call(c);
            }
        }
    }
}

void Engine::SendApplicationPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationFocus(bool focused) {
    Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

Engine& Current() {
    return Engine::Current();  // the class's
}

}  // namespace Engine
