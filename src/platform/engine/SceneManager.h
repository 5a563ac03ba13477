// Numbered and named scenes built by registered builder functions. Loads and unloads requested
// during a frame are applied at the end of that frame, in request order. A single load unloads
// every loaded scene except the persistent one; an additive load keeps them. Listeners hear of
// each scene loaded (after its objects have woken) and unloaded (after its objects are gone).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"

namespace Engine {

class Engine;

class SceneManager {
public:
    // Builds the scene's objects with Engine::CreateObject; they land in the scene being built.
    using Builder = std::function<void(Scene& scene)>;

    explicit SceneManager(Engine& engine);
    ~SceneManager();

    void Register(int buildIndex, std::string name, Builder builder);
    bool IsRegistered(std::string_view name) const;

    std::shared_ptr<SceneOperation> LoadScene(int buildIndex,
                                              LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> LoadScene(std::string_view name,
                                              LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<SceneOperation> UnloadSceneAsync(std::string_view name);

    Scene* GetSceneByName(std::string_view name) const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene& GetActiveScene() const { return *_active; }
    Scene& persistentScene() const { return *_persistent; }
    // Loaded scenes in load order; the persistent scene first.
    std::vector<Scene*> loadedScenes() const;
    // The scene new objects go to: the one being built, else the active one.
    Scene& TargetScene() const { return _building ? *_building : *_active; }

    Signal<Scene&, LoadSceneMode> sceneLoaded;
    Signal<Scene&> sceneUnloaded;

    // Called by the engine at the end of each frame.
    void ApplyPending();
    bool HasPending() const { return !_pending.empty(); }

private:
    struct Entry {
        int buildIndex;
        std::string name;
        Builder builder;
    };
    struct Pending {
        bool unload;
        const Entry* entry;
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<SceneOperation> operation;
    };

    const Entry* FindEntry(int buildIndex) const;
    const Entry* FindEntry(std::string_view name) const;
    std::shared_ptr<SceneOperation> Queue(Pending pending);
    void Load(const Entry& entry, LoadSceneMode mode);
    void Unload(Scene& scene);
    static void Complete(SceneOperation& operation);

    Engine& _engine;
    std::vector<Entry> _entries;
    std::vector<std::unique_ptr<Scene>> _scenes;  // loaded, persistent first
    Scene* _persistent = nullptr;
    Scene* _active = nullptr;
    Scene* _building = nullptr;
    bool _replacing = false;  // a single load is unloading the scenes it replaces
    std::vector<Pending> _pending;
};

}  // namespace Engine
