// A loaded scene: its build number, name and root objects in creation order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

enum class LoadSceneMode { Single = 0, Additive = 1 };

class Scene {
public:
    int buildIndex = -1;
    std::string name;
    bool isLoaded = false;
    // The scene of objects that survive scene loads.
    bool persistent = false;

    const std::vector<GameObject*>& rootObjects() const { return _roots; }

private:
    friend class GameObject;
    friend class EngineInternals;
    std::vector<GameObject*> _roots;
};

// Progress of a scene load or unload applied at the end of a frame.
struct SceneOperation {
    bool isDone = false;
    std::vector<std::function<void()>> completed;
};

}  // namespace Engine
