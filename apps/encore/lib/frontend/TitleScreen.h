// The title screen: the game's name, a Play button and a Quit button. Play opens a notice in
// front of the title until the story screens are registered by RegisterGameScenes; the notice's
// dialogue area ("DialogueArea") closes it. Quit asks the frame loop to leave.
#pragma once

#include "platform/engine/Component.h"

namespace Engine {
class Scene;
}

namespace Frontend {

class TitleScreen : public Engine::Component {
public:
    static constexpr const char* kSceneName = "Title";

    // Lays the scene out: builds its objects into the scene being loaded.
    static void Build(Engine::Scene& scene);

    Engine::GameObject* notice = nullptr;

protected:
    void Start() override;
};

}  // namespace Frontend
