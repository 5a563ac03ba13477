// The episode player scene's manager: builds the screen through its factory when created, and
// stops the controller's work (subscriptions, routines) when disabled.
#pragma once

#include "core/SceneManagerBase.h"
#include "story/EpisodeFactory.h"

namespace Model::Scenes {

class EpisodeManager final : public SceneManagerBase<EpisodeFactory> {
protected:
    void OnDisable() override;
};

}  // namespace Model::Scenes
