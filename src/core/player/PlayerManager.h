// Holds the one Player of the process. Sits on the persistent "GameManager" object, where every
// scene finds it by that object's name.
#pragma once

#include <memory>

#include "core/player/Player.h"
#include "platform/engine/Component.h"

namespace Managers::PlayerManager {

class PlayerManager : public Engine::Component {
public:
    PlayerManager() : _player(std::make_unique<Model::PlayerStates::Player>()) {}

    std::unique_ptr<Model::PlayerStates::Player> _player;

    // The PlayerManager of the "GameManager" object, or nullptr when there is none.
    static PlayerManager* FromGameManager();
};

}  // namespace Managers::PlayerManager
