// The one player of the process and its current screen state. A transition runs the old state's
// exit step and then the new state's entry step; writing State directly does neither (screens that
// return without committing their results use that).
#pragma once

#include <memory>

namespace Model::PlayerStates {

class PlayerState;

class Player {
public:
    // Calls the current state's onExit (if any), makes `state` current and, unless it is none,
    // sets its _player and calls its onEnter. A transition started from inside onEnter replaces
    // the state safely: the entered state stays alive until its onEnter returns.
    void TransitionTo(std::shared_ptr<PlayerState> state);

    const std::shared_ptr<PlayerState>& State() const { return _state; }
    // Replaces the current state without calling onExit or onEnter.
    void SetState(std::shared_ptr<PlayerState> state) { _state = std::move(state); }

    // The current state as S, or nullptr when there is none or it is another kind.
    template <typename S>
    S* StateAs() const {
        return dynamic_cast<S*>(_state.get());
    }

private:
    std::shared_ptr<PlayerState> _state;
};

}  // namespace Model::PlayerStates
