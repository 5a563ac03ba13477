// The loading screens: the preloader (scene 1), where the start-up runs, and the episode download
// the stand-in screens open. Both show the game's name, a loading line with its animated dots, a
// progress bar ("Progress", a filled image) and a notice line ("Notice", usually empty) for what
// the player should know about this start; the preloader also has the first-launch line and the
// download panel.
#pragma once

namespace Engine {
class Scene;
}

namespace Flow {

class LoadingScreen {
public:
    static constexpr const char* kSceneName = "Loading";
    static constexpr const char* kEpisodeSceneName = "EpisodeLoading";
    // After the numbered screens and the connection error scene.
    static constexpr int kEpisodeBuildIndex = 9;

    // Builds the preloader's objects into the scene being loaded.
    static void Build(Engine::Scene& scene);
    // Builds the episode download's objects into the scene being loaded.
    static void BuildEpisodeDownload(Engine::Scene& scene);
};

}  // namespace Flow
