// The loading screen (the scene the application object opens after the first one): the game's
// name, a status line saying what the start-up is doing, a progress bar ("Progress", a filled
// image) for the content download and a notice line ("Notice", usually empty) for what the player
// should know about this start. The start-up sequence runs on its canvas.
#pragma once

namespace Engine {
class Scene;
}

namespace Flow {

class LoadingScreen {
public:
    static constexpr const char* kSceneName = "Loading";

    // Builds the scene's objects into the scene being loaded.
    static void Build(Engine::Scene& scene);
};

}  // namespace Flow
