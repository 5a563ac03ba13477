/*
 * Owns the game objects and drives their components from first wake to destruction. A new
 * component enters through Adopt, which wakes it at once or, inside a deferral, leaves its object
 * for EndDeferredLifecycle; WakeComponent then runs Awake and OnEnable. The per-frame hooks go
 * through Broadcast and WalkWith, which work on live lists that hooks may change. Destroy
 * therefore just marks and queues, and FlushDestroys later runs the last hooks and frees the
 * memory.
 */
#include "platform/engine/EngineInternals.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefab.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"

namespace Engine {

EngineInternals::EngineInternals(Engine& engine)
    : _scenes(std::make_unique<SceneManager>(engine)) {}

// Defined here because the header forward-declares SceneManager and GameObject, and their
// unique_ptr members need the complete types to delete them.
EngineInternals::~EngineInternals() = default;

EngineInternals& EngineInternals::Of(Engine& engine) {
    return *engine._internals;
}

EngineInternals& EngineInternals::Current() {
    return Of(Engine::Current());
}

GameObject& EngineInternals::CreateObject(std::string name, GameObject* parent) {
    // The constructor is private and open to this class as a friend, so std::make_unique could not
    // call it.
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

GameObject& EngineInternals::Instantiate(const Prefab& prefab, GameObject* parent) {
    // Like a scene, a prefab's objects wake together once the whole tree exists.
    BeginDeferredLifecycle();
    GameObject& root = CreateObject(prefab.name, parent);
    // Noted before build runs, so the root wakes ahead of its descendants. If build gives the root
    // A and a child B, the list reads root, root, child: A wakes, the second root entry finds
    // nothing left to do, then B wakes.
    NoteCreatedWhileDeferred(root);
    if (prefab.build) {
        prefab.build(root);
    }
    EndDeferredLifecycle();
    return root;
}

GameObject* EngineInternals::Find(std::string_view name) const {
    for (const auto& object : _objects) {
        if (!object->_destroyed && object->name == name && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> EngineInternals::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (const auto& object : _objects) {
        if (!object->_destroyed && object->tag == tag && object->activeInHierarchy()) {
            found.push_back(object.get());
        }
    }
    return found;
}

void EngineInternals::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = object.root();
    Scene& persistent = _scenes->persistentScene();
    if (root->_scene == &persistent) {
        return;
    }
    // Must precede SetSceneOfTree: Detach finds the root list to erase from through the old
    // _scene.
    Detach(*root);
    persistent._roots.push_back(root);
    SetSceneOfTree(*root, &persistent);
}

// Leaves _scene as it was, and the object in no list at all, so a caller that keeps the object
// must put it into a new list.
void EngineInternals::Detach(GameObject& object) {
    if (object._parent != nullptr) {
        std::erase(object._parent->_children, &object);
        object._parent = nullptr;
        return;
    }
    if (object._scene != nullptr) {
        std::erase(object._scene->_roots, &object);
    }
}

void EngineInternals::SetSceneOfTree(GameObject& object, Scene* scene) {
    object._scene = scene;
    for (GameObject* child : object._children) {
        SetSceneOfTree(*child, scene);
    }
}

void EngineInternals::Adopt(Component& component) {
    // Numbers start at 1 and only grow, which lets WalkWith tell a component added during a walk
    // from the earlier ones.
    component._attachOrder = ++_attachments;
    GameObject& object = component.gameObject();
    if (lifecycleDeferred()) {
        NoteCreatedWhileDeferred(object);
        return;
    }
    // A component on an inactive object stays asleep here; PropagateActivity wakes it when the
    // object becomes active.
    if (object.activeInHierarchy()) {
        WakeComponent(component);
    }
}

void EngineInternals::EndDeferredLifecycle() {
    // Deferrals nest: an Instantiate inside another deferral takes the depth from 2 to 1 and
    // returns, and the outermost End wakes everything.
    if (--_deferDepth > 0) {
        return;
    }
    // Index walk: an Awake may create objects, which are woken at once (not deferred any more).
    std::vector<GameObject*> objects;
    // Emptying the member first gives an Awake that instantiates a prefab its own fresh list,
    // while this loop keeps walking an unchanged one.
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

// Each flag is set before its hook, so a hook that toggles activity and comes back here does not
// run twice. The second condition asks everything again because Awake may have disabled,
// deactivated or destroyed the component. Awake itself is not gated on activity here; that is up
// to the callers.
void EngineInternals::WakeComponent(Component& c) {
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

void EngineInternals::PropagateActivity(GameObject& object, bool nowActive) {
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
        // OnDisable answers an earlier OnEnable: a component that was never enabled gets none,
        // though its routines are still stopped below.
        if (c._enabledCalled) {
            c._enabledCalled = false;
            c.OnDisable();
        }
        _routines.StopOwnedBy(&c);
    }
    for (size_t i = 0; i < object._children.size(); ++i) {
        GameObject* child = object._children[i];
        // A child switched off by its own flag was inactive before the change and stays so, hence
        // its whole subtree is left alone.
        if (child->_activeSelf) {
            PropagateActivity(*child, nowActive);
        }
    }
}

void EngineInternals::Destroy(GameObject& object) {
    if (object._destroyed) {
        return;
    }
    // The flag keeps the object from being queued twice. Children are not marked; they go with it
    // in DestroyNow.
    object._destroyed = true;
    _destroyQueue.push_back(&object);
}

void EngineInternals::Destroy(Component& component) {
    if (component.destroyed()) {
        return;
    }
    component._life.Kill();
    _componentDestroyQueue.push_back(&component);
}

void EngineInternals::RunDestroyHooks(Component& c) {
    if (c._enabledCalled) {
        c._enabledCalled = false;
        c.OnDisable();
    }
    if (c._awoken) {
        c.OnDestroy();
    }
    // Comes after the hooks so that routines started by OnDisable or OnDestroy end too.
    _routines.StopOwnedBy(&c);
}

void EngineInternals::DestroyNow(GameObject& object) {
    // Children first, so that a parent's OnDestroy still finds its children's results in place.
    while (!object._children.empty()) {
        // The child's own Detach takes it out of _children, which is what ends this loop.
        DestroyNow(*object._children.back());
    }
    for (auto& component : object._components) {
        RunDestroyHooks(*component);
        component->_life.Kill();
        std::erase(_componentDestroyQueue, component.get());
    }
    Detach(object);
    // An object may be queued itself and also go down with its parent or scene. Without these
    // erases the queues would keep pointers to freed memory.
    std::erase(_destroyQueue, &object);
    std::erase(_deferredRoots, &object);
    object._life.Kill();
    auto it = std::find_if(_objects.begin(), _objects.end(),
                           [&](const auto& owned) { return owned.get() == &object; });
    if (it != _objects.end()) {
        // Frees the object, so the reference must not be used after this.
        _objects.erase(it);
    }
}

void EngineInternals::DestroySceneObjects(Scene& scene) {
    while (!scene._roots.empty()) {
        DestroyNow(*scene._roots.back());
    }
}

void EngineInternals::FlushDestroys() {
    while (!_componentDestroyQueue.empty()) {
        // Popped before its hooks run, so the queue may grow meanwhile; the loop also takes what
        // those hooks add.
        Component* c = _componentDestroyQueue.back();
        _componentDestroyQueue.pop_back();
        RunDestroyHooks(*c);
        std::erase_if(c->_gameObject->_components, [c](const auto& p) { return p.get() == c; });
    }
    while (!_destroyQueue.empty()) {
        GameObject* object = _destroyQueue.back();
        _destroyQueue.pop_back();
        DestroyNow(*object);
    }
}

void EngineInternals::Shutdown() {
    _routines.StopAll();
    for (Scene* scene : _scenes->loadedScenes()) {
        DestroySceneObjects(*scene);
    }
    // The destroy hooks above may have started new routines.
    _routines.StopAll();
    _objects.clear();
    // Objects hold plain pointers to their scenes, so the scenes go last. From here on scenes()
    // has nothing to return.
    _scenes.reset();
}

bool EngineInternals::Reaches(Reach reach, const GameObject& object) {
    return !object._destroyed && (reach == Reach::AllObjects || object.activeInHierarchy());
}

bool EngineInternals::Reaches(Reach reach, const Component& c) {
    return !c.destroyed() && (reach != Reach::Running || (c._awoken && c._enabled));
}

// Two limits hold back additions: objectCount covers new objects, lastAttached covers new
// components on old objects. With 7 attachments at the start, a component added by a hook gets
// number 8 and is passed over. The size is also checked live in case the list shrinks. Indexes are
// used because growth would invalidate iterators.
template <typename Visit>
void EngineInternals::WalkWith(Reach reach, Visit&& visit) const {
    const uint64_t lastAttached = _attachments;
    const size_t objectCount = _objects.size();
    for (size_t i = 0; i < objectCount && i < _objects.size(); ++i) {
        const GameObject& object = *_objects[i];
        // The object is asked again after each visit: a hook may have destroyed or deactivated it.
        for (size_t j = 0; j < object._components.size() && Reaches(reach, object); ++j) {
            Component& c = *object._components[j];
            if (c._attachOrder <= lastAttached && Reaches(reach, c) && !visit(c)) {
                return;
            }
        }
    }
}

void EngineInternals::Walk(Reach reach, const std::function<bool(Component&)>& visit) const {
    WalkWith(reach, visit);
}

template <typename Call>
void EngineInternals::Broadcast(Call&& call) {
    WalkWith(Reach::Running, [&call](Component& c) {
        call(c);
        return true;
    });
}

void EngineInternals::RunFixedSteps(float deltaSeconds) {
    _fixedAccumulator += deltaSeconds;
    // The remainder carries over to the next frame. With a step of 0.02, a frame of 0.05 runs two
    // steps and keeps 0.01. The small tolerance stops rounding from delaying a step that is due,
    // and may leave the accumulator a hair below zero.
    while (_fixedAccumulator + 1e-7 >= Engine::kFixedDeltaTime) {
        _fixedAccumulator -= Engine::kFixedDeltaTime;
        _routines.ResumeFixedStep();
    }
}

void EngineInternals::StartAndUpdate(float deltaSeconds) {
    // Two walks: every Start of the frame runs before its first Update. A component started by
    // the first walk updates in the second; one added during either waits for the next frame.
    Broadcast([](Component& c) {
        if (!c._started) {
            c._started = true;
            c.Start();
        }
    });
    Broadcast([deltaSeconds](Component& c) {
        // A component enabled or added during the first walk can be reached here without having
        // started; its Start and first Update then come in a later frame.
        if (c._started) {
            c.Update(deltaSeconds);
        }
    });
}

void EngineInternals::SendApplicationPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
}

void EngineInternals::SendApplicationFocus(bool focused) {
    Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
}

void EngineInternals::SendApplicationQuit() {
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace Engine
