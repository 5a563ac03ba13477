// The episode player scene (number 3) as the editor would have placed it: background, figures,
// dialogue window with its answer buttons, item frame, illustration panel, header and side panels
// with the screen's buttons, the shop and game windows, the "Audio" object, and the global
// animator whose states carry the hooks that move the story along with the animation.
//
// The global animator, per line:    Idle -(entry trigger)-> [speaker comes in] -> Line... state
//   (DialogueAnimator: typewriter on entry, exit triggers on leaving) -("Click")-> LineEnd
//   -("Out")-> LineSpeakerOut -> LineScenery -("NotChange")-> Idle
//   LineScenery (SetInfo on leaving: the next node laid out hidden, a new background laid out)
//   -> SceneryDone (MoveNext: a background change moves on) -> Idle
// and per slide:  -("transition to left/right")-> Slide... -> Slide...Done (MoveNext) -> Idle.
#pragma once

#include <memory>

namespace Engine {
class Scene;
class SceneManager;
struct AnimatorController;
}  // namespace Engine

namespace Model::Scenes {

class EpisodeView;

class EpisodePlayerScene {
public:
    static constexpr int kBuildIndex = 3;
    static constexpr const char* kName = "EpisodePlayer";

    static void Build(Engine::Scene& scene);
    static void Register(Engine::SceneManager& scenes);

    // The global animator's state machine, its hooks acting on `view`.
    static std::shared_ptr<Engine::AnimatorController> GlobalAnimatorController(EpisodeView& view);
};

}  // namespace Model::Scenes
