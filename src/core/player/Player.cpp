#include "core/player/Player.h"

#include "core/player/PlayerState.h"

namespace Model::PlayerStates {

void Player::TransitionTo(std::shared_ptr<PlayerState> state) {
    // Held here so that neither state is destroyed while one of its own steps is running.
    std::shared_ptr<PlayerState> previous = _state;
    if (previous) {
        previous->onExit();
    }
    _state = state;
    if (state) {
        state->_player = this;
        state->onEnter();
    }
}

}  // namespace Model::PlayerStates
