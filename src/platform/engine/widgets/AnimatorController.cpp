/*
 * Builds the state machine's data and checks it. Transitions refer to states by name instead of by
 * index, so states can be added in any order, and a name that matches nothing comes back from
 * IndexOf as -1. Problems applies that lookup to the default state and to each transition's
 * destination.
 */
#include "platform/engine/widgets/AnimatorController.h"

namespace Engine {

AnimatorTransition AnimatorTransition::OnTrigger(std::string trigger, std::string destination) {
    AnimatorTransition t;
    t.destination = std::move(destination);
    t.conditions.push_back(AnimatorCondition{AnimatorConditionMode::Trigger, std::move(trigger)});
    return t;
}

AnimatorTransition AnimatorTransition::AtExitTime(float exitTime, std::string destination) {
    AnimatorTransition t;
    t.destination = std::move(destination);
    t.hasExitTime = true;
    t.exitTime = exitTime;
    return t;
}

AnimatorState& AnimatorController::AddState(std::string stateName, float clipLength) {
    AnimatorState state;
    // Copies the name into the clip first, because the next line moves it away.
    state.clip = AnimationClip{stateName, clipLength};
    state.name = std::move(stateName);
    states.push_back(std::move(state));
    // The reference points into the vector, so a later AddState may invalidate it; finish with it
    // before adding another state.
    return states.back();
}

int AnimatorController::IndexOf(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i) {
        // With duplicate names the first match wins.
        if (states[i].name == stateName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int AnimatorController::DefaultIndex() const {
    if (states.empty()) {
        return -1;
    }
    // A named default that doesn't exist gives -1 rather than falling back to the first state.
    return defaultState.empty() ? 0 : IndexOf(defaultState);
}

std::vector<std::string> AnimatorController::Problems() const {
    std::vector<std::string> problems;
    if (states.empty()) {
        problems.push_back("controller '" + name + "' has no states");
    } else if (DefaultIndex() < 0) {
        problems.push_back("default state '" + defaultState + "' does not exist");
    }
    auto checkDestinations = [&](const std::vector<AnimatorTransition>& transitions,
                                 const std::string& from) {
        for (const AnimatorTransition& t : transitions) {
            if (IndexOf(t.destination) < 0) {
                problems.push_back("transition from '" + from + "' leads to unknown state '" +
                                   t.destination + "'");
            }
        }
    };
    checkDestinations(anyStateTransitions, "Any State");
    for (const AnimatorState& state : states) {
        checkDestinations(state.transitions, state.name);
    }
    return problems;
}

}  // namespace Engine
