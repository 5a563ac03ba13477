// The dressing-up scene (number 6) as the editor would have placed it: the room, the heroine's
// figure, the gem counter, the dress carousel with its arrows and price badge, Confirm and Exit,
// the not-enough-gems panel, the shop over the screen, the side particles, the confirmation
// effect, and the global animator whose slide states change the dress shown.
//
// The global animator, per arrow:  Idle -("Slide_True")-> SlideTrue -> ShowTrue (Slider(-1): the
//   next dress) -> Idle, and -("Slide_False")-> SlideFalse -> ShowFalse (Slider(1)) -> Idle.
#pragma once

namespace Engine {
class Scene;
class SceneManager;
}  // namespace Engine

namespace Model::Scenes {

class DressingUpScene {
public:
    static constexpr int kBuildIndex = 6;
    static constexpr const char* kName = "DressingUp";
    // Each half of a slide: the dress changes between them.
    static constexpr float kSlideHalfSeconds = 0.15f;

    static void Build(Engine::Scene& scene);
    static void Register(Engine::SceneManager& scenes);
};

}  // namespace Model::Scenes
