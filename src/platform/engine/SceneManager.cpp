/*
 * Turns load and unload requests into queued records, then applies them in a batch that creates,
 * fills and removes Scene objects. A request goes through Queue, which hands the caller a shared
 * operation; ApplyPending later runs Load or Unload and marks that same operation done. The scenes
 * are owned by _scenes, while _active, _persistent and _building only point into it. A single load
 * runs Unload for the old scenes before it adds the new one, and _replacing tells Unload that a
 * successor is coming.
 */
#include "platform/engine/SceneManager.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/EngineInternals.h"

namespace Engine {

namespace {

// The scene counts as loaded from the moment it is made, so isLoaded is already true while its
// builder is still running.
std::unique_ptr<Scene> MakeScene(int buildIndex, std::string name, bool persistent) {
    auto scene = std::make_unique<Scene>();
    scene->buildIndex = buildIndex;
    scene->name = std::move(name);
    scene->isLoaded = true;
    scene->persistent = persistent;
    return scene;
}

}  // namespace

// The persistent scene is pushed first and Load and Unload leave it in place, which keeps it at
// the front of _scenes. Both starting scenes have build index -1, so GetSceneByBuildIndex finds
// neither.
SceneManager::SceneManager(Engine& engine) : _engine(engine) {
    _scenes.push_back(MakeScene(-1, "DontDestroyOnLoad", true));
    _persistent = _scenes.back().get();
    // Objects created before any scene load land in an untitled scene, as in a fresh editor.
    _scenes.push_back(MakeScene(-1, "", false));
    _active = _scenes.back().get();
}

SceneManager::~SceneManager() = default;

void SceneManager::Register(int buildIndex, std::string name, Builder builder) {
    _entries.push_back(Entry{buildIndex, std::move(name), std::move(builder)});
}

bool SceneManager::IsRegistered(std::string_view name) const {
    return FindEntry(name) != nullptr;
}

// With duplicate registrations the earliest entry wins, as the search stops at the first match.
const SceneManager::Entry* SceneManager::FindEntry(int buildIndex) const {
    for (const Entry& entry : _entries) {
        if (entry.buildIndex == buildIndex) {
            return &entry;
        }
    }
    return nullptr;
}

const SceneManager::Entry* SceneManager::FindEntry(std::string_view name) const {
    for (const Entry& entry : _entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

// The queued record and the caller share one operation, so callbacks the caller adds to it after
// this returns are still seen by Complete.
std::shared_ptr<SceneOperation> SceneManager::Queue(Pending pending) {
    pending.operation = std::make_shared<SceneOperation>();
    _pending.push_back(pending);
    return pending.operation;
}

std::shared_ptr<SceneOperation> SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const Entry* entry = FindEntry(buildIndex);
    if (entry == nullptr) {
        std::fprintf(stderr, "Scene %d is not registered: register its builder first\n",
                     buildIndex);
        // This operation is not queued, so nothing here sets its isDone or runs its callbacks.
        return std::make_shared<SceneOperation>();
    }
    return Queue(Pending{false, entry, entry->name, mode, nullptr});
}

std::shared_ptr<SceneOperation> SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
    const Entry* entry = FindEntry(name);
    if (entry == nullptr) {
        std::fprintf(stderr, "Scene '%.*s' is not registered: register its builder first\n",
                     static_cast<int>(name.size()), name.data());
        return std::make_shared<SceneOperation>();
    }
    return Queue(Pending{false, entry, entry->name, mode, nullptr});
}

std::shared_ptr<SceneOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    // The name is not checked here but looked up when the request is applied, so an unload can
    // name a scene whose load was queued just before it in the same frame.
    return Queue(Pending{true, nullptr, std::string(name), LoadSceneMode::Single, nullptr});
}

Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& scene : _scenes) {
        if (!scene->persistent && scene->name == name) {
            return scene.get();
        }
    }
    return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (const auto& scene : _scenes) {
        if (!scene->persistent && scene->buildIndex == buildIndex && buildIndex >= 0) {
            return scene.get();
        }
    }
    return nullptr;
}

std::vector<Scene*> SceneManager::loadedScenes() const {
    std::vector<Scene*> scenes;
    for (const auto& scene : _scenes) {
        scenes.push_back(scene.get());
    }
    return scenes;
}

void SceneManager::ApplyPending() {
    // Loads requested while these are applied (from Awake or a notice) wait for the next frame.
    std::vector<Pending> pending;
    pending.swap(_pending);
    for (Pending& op : pending) {
        if (op.unload) {
            // When no loaded scene has the name, nothing is unloaded, yet the operation still
            // completes.
            if (Scene* scene = GetSceneByName(op.name)) {
                Unload(*scene);
            }
        } else {
            Load(*op.entry, op.mode);
        }
        Complete(*op.operation);
    }
}

void SceneManager::Complete(SceneOperation& operation) {
    operation.isDone = true;
    // The list is moved out before the walk, so a callback that adds to the operation's list does
    // not disturb the loop. isDone is set first, so callbacks see the operation as finished.
    auto callbacks = std::move(operation.completed);
    for (auto& callback : callbacks) {
        callback();
    }
}

void SceneManager::Load(const Entry& entry, LoadSceneMode mode) {
    if (mode == LoadSceneMode::Single) {
        // The scenes are collected first because Unload erases from _scenes, which would
        // invalidate a loop running over it.
        std::vector<Scene*> old;
        for (const auto& scene : _scenes) {
            if (!scene->persistent) {
                old.push_back(scene.get());
            }
        }
        _replacing = true;
        for (Scene* scene : old) {
            Unload(*scene);
        }
        _replacing = false;
    }
    _scenes.push_back(MakeScene(entry.buildIndex, entry.name, false));
    Scene& scene = *_scenes.back();
    // An additive load leaves the active scene as it is, unless there is none.
    if (mode == LoadSceneMode::Single || _active == nullptr) {
        _active = &scene;
    }
    // TargetScene prefers _building, so objects created by the builder land here even when an
    // additive load leaves another scene active. The earlier value is put back afterwards.
    Scene* outer = _building;
    _building = &scene;
    EngineInternals& internals = EngineInternals::Of(_engine);
    internals.BeginDeferredLifecycle();
    entry.builder(scene);
    internals.EndDeferredLifecycle();
    _building = outer;
    sceneLoaded(scene, mode);
}

// The order matters: objects go first, then another active scene is chosen, then listeners are
// told, and only then is the scene erased, so the reference they receive is still valid.
void SceneManager::Unload(Scene& scene) {
    EngineInternals::Of(_engine).DestroySceneObjects(scene);
    scene.isLoaded = false;
    if (_active == &scene) {
        _active = nullptr;
        // The earliest remaining scene that is not persistent takes over. When a single load
        // replaces A and B with A active, unloading A makes B active and unloading B leaves none,
        // which Load then fills with the new scene.
        for (const auto& other : _scenes) {
            if (!other->persistent && other.get() != &scene) {
                _active = other.get();
                break;
            }
        }
    }
    sceneUnloaded(scene);
    auto it = std::find_if(_scenes.begin(), _scenes.end(),
                           [&](const auto& owned) { return owned.get() == &scene; });
    // Taking ownership out first delays the scene's destruction to the end of this function, after
    // the vector has been updated.
    std::unique_ptr<Scene> keep = std::move(*it);
    _scenes.erase(it);
    if (_active == nullptr && !_replacing) {
        // There is always an active scene; a fresh untitled one stands in until the next load.
        _scenes.push_back(MakeScene(-1, "", false));
        _active = _scenes.back().get();
    }
}

}  // namespace Engine
