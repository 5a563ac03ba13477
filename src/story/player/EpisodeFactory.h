// Builds the episode player: a new episode model (with the player and the product log of the
// "GameManager" object), the scene's EpisodeView, and the controller that opens the episode.
#pragma once

#include "core/player/SceneFactory.h"
#include "story/player/EpisodeController.h"
#include "story/player/EpisodeModel.h"
#include "story/player/EpisodeView.h"

namespace Model::Scenes {

class EpisodeFactory final : public SceneFactory<EpisodeModel, EpisodeView, EpisodeController> {};

}  // namespace Model::Scenes
