// The episode player scene's manager: builds the screen through its factory when created, and
// stops the controller's work (subscriptions, routines) when disabled.
#pragma once

#include "core/player/SceneManagerBase.h"
#include "story/player/EpisodeFactory.h"

namespace Model::Scenes {

class EpisodeManager final : public SceneManagerBase<EpisodeFactory> {
protected:
    void OnDisable() override;
};

}  // namespace Model::Scenes
