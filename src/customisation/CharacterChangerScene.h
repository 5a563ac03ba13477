// The character changer scene's layout: loaded on top of the episode player or the main menu,
// on a canvas above theirs whose backdrop catches every press, so the screen below waits.
#pragma once

namespace Engine {
class Scene;
class SceneManager;
}  // namespace Engine

namespace Customisation {

class CharacterChangerScene {
public:
    static constexpr int kSortingOrder = 400;
    static constexpr int kTattooSpots = 3;

    static void Build(Engine::Scene& scene);
    static void Register(Engine::SceneManager& scenes);
};

}  // namespace Customisation
