// The episode player scene's manager.
#include "story/player/EpisodeManager.h"

namespace Model::Scenes {

void EpisodeManager::OnDisable() {
    if (factory() != nullptr && factory()->controller() != nullptr) {
        factory()->controller()->OnDisable();
    }
}

}  // namespace Model::Scenes
