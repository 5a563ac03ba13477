// Keeps deactivated copies of frequently shown scene objects (flying currency icons and the like)
// for reuse, keyed only by the object's name. Stored objects wait, inactive, under the persistent
// holder "PoolObjectHolder"; handed-out objects are not tracked.
//
//   GameObject* icon = GameCore::utils().objects().GetOrCreateObject(&gemIconPrefab, canvas);
//   ...
//   GameCore::utils().objects().Store(icon);   // back into the queue named "GemIcon"
//
// Asking for an object without a template, or after Clear(), is a programmer error: it is logged
// in red and answered with nullptr.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ASingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Prefab.h"

class ObjectsPool : public ASingleton<ObjectsPool> {
public:
    using ObjectQueue = std::deque<Engine::WeakRef<Engine::GameObject>>;

    // A queued copy of `tmpl` moved under `parent` (keeping its local placement) and activated,
    // else a new copy under `parent` named exactly like the template. nullptr (logged) when
    // `tmpl` is null or the pool was cleared.
    Engine::GameObject* GetOrCreateObject(const Engine::Prefab* tmpl, Engine::GameObject* parent);
    // As above, but a new copy goes under the holder and a reused one stays where it is.
    Engine::GameObject* GetOrCreateObject(const Engine::Prefab* tmpl);
    // A queued object of that name, activated, else a new empty object of that name under the
    // holder. nullptr (logged) after Clear().
    Engine::GameObject* GetOrCreateObject(std::string_view objectName);

    // The component T of the object handed out, or nullptr.
    template <typename T>
    T* GetOrCreateObject(const Engine::Prefab* tmpl, Engine::GameObject* parent) {
        return ComponentOf<T>(GetOrCreateObject(tmpl, parent));
    }
    template <typename T>
    T* GetOrCreateObject(const Engine::Prefab* tmpl) {
        return ComponentOf<T>(GetOrCreateObject(tmpl));
    }

    // Deactivates `object`, moves it under the holder (keeping its local placement) and queues it
    // under its name, once. Does nothing for null or after Clear().
    void Store(Engine::GameObject* object);
    // Stores each object in order, then empties the list.
    void Store(std::vector<Engine::GameObject*>& objects);
    // Stores the objects of each component in order, then empties the list.
    template <typename T>
    void Store(std::vector<T*>& components) {
        for (T* component : components) {
            Store(component != nullptr ? &component->gameObject() : nullptr);
        }
        components.clear();
    }

    // A new empty pool and a new persistent holder (what an earlier pool held is cleared first).
    // Runs when the pool is created.
    void Reset() override;
    // Destroys the queued objects and the holder and drops the pool: later requests fail and
    // stores do nothing, until the next Reset().
    void Clear() override;

    // Queued objects under `name` that are still alive.
    size_t QueuedCount(std::string_view name) const;
    bool IsCleared() const { return !pool.has_value(); }
    Engine::GameObject* Holder() const { return poolObjectHolder.Get(); }

private:
    template <typename T>
    static T* ComponentOf(Engine::GameObject* object) {
        return object != nullptr ? object->GetComponent<T>() : nullptr;
    }

    enum class Reuse { MoveUnderParent, StayInPlace };

    // A queued copy of `tmpl` (placed as `reuse` says) or a new one under `parent`.
    Engine::GameObject* Provide(const Engine::Prefab* tmpl, Engine::GameObject* parent,
                                Reuse reuse);
    // The first queued object of `name` that is still alive, taken off its queue; else nullptr.
    Engine::GameObject* TakeQueued(const std::string& name);
    // The holder, made again if it was lost (its engine went away) while the pool is in use.
    Engine::GameObject* EnsureHolder();
    // Logs the request-after-Clear failure and returns true when the pool was cleared.
    bool ReportCleared(std::string_view name) const;

    // Absent once cleared. Entries are weak: a queued object destroyed by someone else is
    // skipped, never handed out.
    std::optional<std::map<std::string, ObjectQueue, std::less<>>> pool;
    Engine::WeakRef<Engine::GameObject> poolObjectHolder;
};
