// The object pool; see ObjectsPool.h.
#include "core/windows/ObjectsPool.h"

#include <algorithm>
#include <string>
#include "core/base/UtilsManager.h"

#include "core/base/Dbg.h"
#include "platform/engine/Engine.h"

namespace {

constexpr const char* kHolderName = "PoolObjectHolder";

void LogError(std::string_view text) {
    Dbg::Log("[ObjectsPool] :: GetOrCreateObject :: " + std::string(text), Dbg::Red);
}

// Compares live objects by identity. An entry whose object is gone yields null and so cannot match
// the object being stored.
bool Holds(const ObjectsPool::ObjectQueue& queue, const Engine::GameObject* object) {
    return std::any_of(queue.begin(), queue.end(),
                       [object](const auto& queued) { return queued.Get() == object; });
}

}  // namespace

Engine::GameObject* ObjectsPool::GetOrCreateObject(const Engine::Prefab* tmpl,
                                                   Engine::GameObject* parent) {
    return Provide(tmpl, parent, Reuse::MoveUnderParent);
}

// A reused object needs no move here, since Store has already put it under the holder.
Engine::GameObject* ObjectsPool::GetOrCreateObject(const Engine::Prefab* tmpl) {
    return Provide(tmpl, EnsureHolder(), Reuse::StayInPlace);
}

// Shares its queues with the template overloads, so a stored copy of a template can be returned
// here when its name matches.
Engine::GameObject* ObjectsPool::GetOrCreateObject(std::string_view objectName) {
    if (ReportCleared(objectName)) {
        return nullptr;
    }
    const std::string name(objectName);
    if (Engine::GameObject* reused = TakeQueued(name)) {
        reused->SetActive(true);
        return reused;
    }
    return &Engine::Current().CreateObject(name, EnsureHolder());
}

void ObjectsPool::Store(Engine::GameObject* object) {
    if (object == nullptr || object->destroyed() || IsCleared()) {
        return;
    }
    if (object == poolObjectHolder.Get()) {
        return;  // it cannot be put under itself
    }
    // The key is the name at the moment of storing: an object renamed while in use goes into the
    // queue of its new name.
    ObjectQueue& queue = (*pool)[object->name];
    object->SetParent(EnsureHolder());
    object->SetActive(false);
    // An object queued twice would later be handed to two callers at once.
    if (!Holds(queue, object)) {
        queue.emplace_back(object);
    }
}

void ObjectsPool::Store(std::vector<Engine::GameObject*>& objects) {
    for (Engine::GameObject* object : objects) {
        Store(object);
    }
    objects.clear();
}

void ObjectsPool::Reset() {
    // A second Reset would otherwise strand the first holder and its objects for good.
    Clear();
    // The pool must exist before the holder is requested, because EnsureHolder returns null while
    // the pool counts as cleared.
    pool.emplace();
    EnsureHolder();
}

void ObjectsPool::Clear() {
    // At shutdown the engine may be gone before the pool. The references are then dropped without
    // asking it to destroy anything.
    const bool engineAlive = Engine::Engine::HasCurrent();
    if (pool && engineAlive) {
        for (auto& [name, queue] : *pool) {
            for (const auto& queued : queue) {
                if (Engine::GameObject* object = queued.Get()) {
                    Engine::Current().Destroy(*object);
                }
            }
        }
    }
    // From here the pool counts as cleared, so a Store made while the holder is being destroyed
    // does nothing.
    pool.reset();
    Engine::GameObject* holder = poolObjectHolder.Get();
    poolObjectHolder.Reset();
    if (holder != nullptr && engineAlive) {
        Engine::Current().Destroy(*holder);
    }
}

size_t ObjectsPool::QueuedCount(std::string_view name) const {
    if (!pool) {
        return 0;
    }
    auto it = pool->find(name);
    if (it == pool->end()) {
        return 0;
    }
    // Dead entries stay queued until TakeQueued reaches them, so they are left out here: two live
    // objects and one dead give 2.
    return std::count_if(it->second.begin(), it->second.end(),
                         [](const auto& queued) { return queued.Get() != nullptr; });
}

Engine::GameObject* ObjectsPool::Provide(const Engine::Prefab* tmpl, Engine::GameObject* parent,
                                         Reuse reuse) {
    // Checked before the cleared test, which already reads the template's name.
    if (tmpl == nullptr) {
        LogError("Object tamplete is null");
        return nullptr;
    }
    if (ReportCleared(tmpl->name)) {
        return nullptr;
    }
    if (Engine::GameObject* reused = TakeQueued(tmpl->name)) {
        if (reuse == Reuse::MoveUnderParent) {
            reused->SetParent(parent);
        }
        reused->SetActive(true);
        return reused;
    }
    Engine::GameObject& copy = Engine::Current().Instantiate(*tmpl, parent);
    // The builder may rename the root; the copy must come back under the template's key.
    copy.name = tmpl->name;
    return &copy;
}

// The pool must be present, so callers go through ReportCleared first. Objects leave in the order
// they were stored, and dead entries met on the way are dropped for good: from a dead entry, A and
// B, the call returns A and leaves B queued.
Engine::GameObject* ObjectsPool::TakeQueued(const std::string& name) {
    auto it = pool->find(name);
    if (it == pool->end()) {
        return nullptr;
    }
    ObjectQueue& queue = it->second;
    while (!queue.empty()) {
        Engine::GameObject* object = queue.front().Get();
        queue.pop_front();
        if (object != nullptr && !object->destroyed()) {
            return object;
        }
    }
    return nullptr;
}

// Returns null when the pool is cleared or no engine is running. Otherwise a lost holder is
// replaced, and the new one is kept across scene loads so that the objects waiting under it
// survive too.
Engine::GameObject* ObjectsPool::EnsureHolder() {
    if (Engine::GameObject* holder = poolObjectHolder.Get()) {
        return holder;
    }
    if (IsCleared() || !Engine::Engine::HasCurrent()) {
        return nullptr;
    }
    Engine::Engine& engine = Engine::Current();
    Engine::GameObject& holder = engine.CreateObject(kHolderName);
    engine.DontDestroyOnLoad(holder);
    poolObjectHolder.Reset(&holder);
    return &holder;
}

bool ObjectsPool::ReportCleared(std::string_view name) const {
    if (!IsCleared()) {
        return false;
    }
    LogError("Pool destroyed, but you are still truing to create object - " + std::string(name));
    return true;
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
ObjectsPool& UtilsManager::objects() {
    return ObjectsPool::Get();
}
