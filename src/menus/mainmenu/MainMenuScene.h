// The main menu scene as the editor would have placed it: the header with the gem and ticket
// counters, the season window (wheel, current season, continue), the episode window with one
// calendar container per season, the windows still to come, the bottom bar, the panels over the
// menu (replay, no tickets, locked, double reward) and the preloader shown while an episode
// downloads.
#pragma once

namespace Engine {
class Scene;
class SceneManager;
}  // namespace Engine

namespace Menus {

class MainMenuScene {
public:
    static constexpr const char* kName = "MainMenu";
    // The texts the preloader cycles through while an episode downloads.
    static constexpr const char* kPreloaderTexts =
        R"({"progress_bar": ["Packing the suitcases...", "Warming up the cameras...",
            "Choosing tonight's outfit...", "Checking the villa's mirrors..."]})";

    static void Build(Engine::Scene& scene);
    static void Register(Engine::SceneManager& scenes);
};

}  // namespace Menus
