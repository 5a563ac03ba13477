// One screen of the game as a state of the Player: entering it shows its scene, leaving it writes
// what the screen decided into the player's storage document. The next screen reads its inputs
// from the state object, so states are also how one screen hands data to the next.
#pragma once

#include "core/SystemConstants.h"

namespace Model::PlayerInfo {

class Player;

class PlayerState {
public:
    virtual ~PlayerState() = default;

    virtual void onEnter() = 0;
    virtual void onExit() = 0;

    // The owning player; set when the state becomes current through a transition.
    Player* _player = nullptr;

protected:
    // Loads the numbered scene in single mode (the previous scene is unloaded).
    static void LoadScene(Constants::System::Scene scene);
};

}  // namespace Model::PlayerInfo
