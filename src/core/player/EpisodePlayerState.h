// Reading an episode. Leaving it uploads the document, so that the progress made while reading
// (position, flags, purchases) reaches the backend before the next screen opens.
#pragma once

#include "core/player/PlayerState.h"

namespace Model::PlayerStates {

class EpisodePlayerState : public PlayerState {
public:
    void onEnter() override { LoadScene(Constants::System::Scene::EpisodePlayer); }
    void onExit() override { NotifyPlayerInfo(); }
};

}  // namespace Model::PlayerStates
