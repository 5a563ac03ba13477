/*
 * Keeps the object tree consistent and reports its changes to EngineInternals. Each change of flag
 * or parent compares activeInHierarchy before and after, and passes the subtree to
 * PropagateActivity if the answer differs. Lookups walk the same parent and child links.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/EngineInternals.h"
#include "platform/engine/Scene.h"

namespace Engine {

GameObject::GameObject() = default;

GameObject::~GameObject() = default;

bool GameObject::IsLive(const Component& component) {
    return !component.destroyed();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o != nullptr; o = o->_parent) {
        if (!o->_activeSelf) {
            return false;
        }
    }
    return true;
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->_parent != nullptr) {
        o = o->_parent;
    }
    return o;
}

void GameObject::SetAsLastSibling() {
    std::vector<GameObject*>& siblings = _parent != nullptr ? _parent->_children : _scene->_roots;
    auto it = std::find(siblings.begin(), siblings.end(), this);
    if (it != siblings.end()) {
        // Moves this object to the end and keeps the order of the rest: A in [A, B, C] gives [B,
        // C, A].
        std::rotate(it, it + 1, siblings.end());
    }
}

GameObject* GameObject::FindChild(std::string_view childName) const {
    for (GameObject* child : _children) {
        if (!child->_destroyed && child->name == childName) {
            return child;
        }
    }
    return nullptr;
}

// For "Viewport/Content" the first round looks up "Viewport" and leaves "Content", the second
// finds no slash and empties the path. An empty path returns this object.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        current = current->FindChild(part);
        if (current == nullptr) {
            return nullptr;
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<GameObject*>(current);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    // Comes last because it may run Awake, which can already ask for the owner and its components.
    EngineInternals::Current().Adopt(c);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    const bool was = activeInHierarchy();
    _activeSelf = active;
    // Under an inactive parent both answers are false, so the flag changes without any hook
    // running.
    if (was != activeInHierarchy()) {
        EngineInternals::Current().PropagateActivity(*this, !was);
    }
}

void GameObject::SetParent(GameObject* parent) {
    if (parent == _parent || parent == this) {
        return;
    }
    const bool was = activeInHierarchy();
    EngineInternals& internals = EngineInternals::Current();
    // Detach reads _parent to find the list to leave, so it must run before the new parent is set.
    internals.Detach(*this);
    _parent = parent;
    if (parent != nullptr) {
        parent->_children.push_back(this);
        internals.SetSceneOfTree(*this, parent->_scene);
    } else {
        // Detach left _scene in place, so the object becomes a root of the scene it was already
        // in.
        _scene->_roots.push_back(this);
    }
    if (was != activeInHierarchy()) {
        internals.PropagateActivity(*this, !was);
    }
}

}  // namespace Engine
