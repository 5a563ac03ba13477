// One screen of the game as a state of the Player: entering it shows its scene, leaving it writes
// what the screen decided into the player's storage document. The next screen reads its inputs
// from the state object, so states are also how one screen hands data to the next.
#pragma once

#include <functional>

#include "core/base/SystemConstants.h"

class SeasonData;

namespace Model::PlayerStates {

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
    // The current season's record of the player's document; nullptr (logged, naming `step`) when
    // no document is loaded, in which case a step has nothing to write.
    static SeasonData* CurrentSeason(const char* step);
    // Uploads the player's document; `callback` runs once the upload is answered.
    static void NotifyPlayerInfo(std::function<void()> callback = {});
};

}  // namespace Model::PlayerStates
