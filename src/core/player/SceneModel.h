// Base of every scene model: the shared player, and State, through which a model reads the inputs
// its screen was opened with and moves the player on. Reading State gives the current state;
// writing it is a full transition (exit and entry steps run).
#pragma once

#include <memory>

#include "core/player/Player.h"

namespace Model::Scenes {

class SceneModel {
public:
    virtual ~SceneModel() = default;

    Model::PlayerStates::Player* player = nullptr;

    const std::shared_ptr<Model::PlayerStates::PlayerState>& State() const {
        return player->State();
    }
    void SetState(std::shared_ptr<Model::PlayerStates::PlayerState> value) {
        player->TransitionTo(std::move(value));
    }
};

}  // namespace Model::Scenes
