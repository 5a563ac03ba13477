// The global screen scene (number 5) as the editor would have placed it: the location, the
// heroine, the two rows of round character buttons (made at run time from the button template),
// the exit and home buttons, the tutorial panel and the warning panel.
#pragma once

namespace Engine {
class Scene;
class SceneManager;
}  // namespace Engine

namespace Model::Scenes {

class GlobalScreenScene {
public:
    static constexpr int kBuildIndex = 5;
    static constexpr const char* kName = "GlobalScreen";

    static void Build(Engine::Scene& scene);
    static void Register(Engine::SceneManager& scenes);
};

}  // namespace Model::Scenes
