// The character changer, opened on top of the episode or the main menu (the screen below stays
// loaded). Closing it puts the player back into a fresh state of the screen below, without any
// exit or entry step, so the episode is not reloaded.
#pragma once

#include <string>

#include "core/player/PlayerState.h"

namespace Model::PlayerStates {

class CharacterChangerState : public PlayerState {
public:
    static constexpr const char* kFromEpisode = "episode";
    static constexpr const char* kFromMenu = "menu";

    explicit CharacterChangerState(std::string previous) : prevState(std::move(previous)) {}

    void onEnter() override;
    void onExit() override {}

    // Sets `player`'s state directly to the screen below and unloads the changer. An unknown
    // prevState logs "Unknown state" and leaves the state as it is (the changer still closes).
    void Close(Player& player) const;

    std::string prevState;
};

}  // namespace Model::PlayerStates
