// The scenes of the game. For now the title screen only; the start-up pipeline and the story
// screens are registered here as they are built.
#include "frontend/GameScenes.h"

#include "frontend/LaunchSettings.h"
#include "frontend/TitleScreen.h"
#include "platform/engine/Engine.h"

namespace Frontend {

std::string RegisterGameScenes(Engine::Engine& engine, const LaunchSettings& launch) {
    engine.scenes().Register(0, TitleScreen::kSceneName, TitleScreen::Build);
    return TitleScreen::kSceneName;
}

}  // namespace Frontend
