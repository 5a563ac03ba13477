// A node of a scene: name, tag, active flag, parent and children, a transform and components.
// Objects are owned by the engine; game code holds plain pointers within a frame and WeakRef
// across frames. Destroy() takes effect at the end of the frame.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/LifeToken.h"
#include "platform/engine/Math.h"

namespace Engine {

class Component;
class Scene;

class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    std::string name;
    std::string tag = "Untagged";
    Transform transform;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    // Runs OnEnable/OnDisable (and a first Awake) on every component whose state changes.
    void SetActive(bool active);

    GameObject* parent() const { return _parent; }
    const std::vector<GameObject*>& children() const { return _children; }
    // Moves this object under `parent` (nullptr: a root of its scene), keeping its local
    // placement. Activity of the subtree follows the new parent.
    void SetParent(GameObject* parent);
    GameObject* root();
    // Moves this object to the end of its parent's children (drawn last, so on top).
    void SetAsLastSibling();
    // A descendant by path of child names, "Viewport/Content"; nullptr when absent.
    GameObject* Find(std::string_view path) const;
    GameObject* FindChild(std::string_view childName) const;

    Scene* scene() const { return _scene; }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && IsLive(*c)) {
                return typed;
            }
        }
        return nullptr;
    }

    // Depth first, this object included; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        if (T* own = GetComponent<T>()) {
            return own;
        }
        for (GameObject* child : _children) {
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }

    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    LifeToken& Life() { return _life; }
    bool destroyed() const { return _destroyed; }

private:
    friend class EngineInternals;

    GameObject();

    // Not destroyed; out of line, so that this header needs no definition of Component.
    static bool IsLive(const Component& component);
    void Attach(std::unique_ptr<Component> component);
    void RefreshActivity(bool wasActive);
    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        for (const auto& c : _components) {
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && IsLive(*c)) {
                found.push_back(typed);
            }
        }
        for (GameObject* child : _children) {
            child->CollectInChildren<T>(found, includeInactive);
        }
    }

    bool _activeSelf = true;
    bool _destroyed = false;
    GameObject* _parent = nullptr;
    std::vector<GameObject*> _children;
    std::vector<std::unique_ptr<Component>> _components;
    Scene* _scene = nullptr;
    LifeToken _life;
};

}  // namespace Engine
