// An authored animation state machine as data: states with their clips, transitions taken on
// conditions over the animator's parameters or at an exit time, a default state, and hook objects
// on states. Scene builders write it; Animator runs it.
//
//   auto controller = std::make_shared<AnimatorController>();
//   controller->AddState("Idle", 0.0f).transitions.push_back(
//       AnimatorTransition::OnTrigger("Character speak", "CharacterIn"));
//   controller->AddState("CharacterIn", 0.5f).transitions.push_back(
//       AnimatorTransition::AtExitTime(1.0f, "Dialogue"));
//   controller->defaultState = "Idle";
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/widgets/AnimationClip.h"
#include "platform/engine/widgets/StateMachineBehaviour.h"

namespace Engine {

enum class AnimatorConditionMode {
    Trigger = 0,   // the trigger is set (taking the transition consumes it)
    IsTrue = 1,    // the bool is true
    IsFalse = 2,   // the bool is false
    Equals = 3,    // the integer equals threshold
    NotEqual = 4,  // the integer differs from threshold
    Greater = 5,   // the integer is greater than threshold
    Less = 6,      // the integer is less than threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::Trigger;
    std::string parameter;
    int threshold = 0;
};

struct AnimatorTransition {
    std::string destination;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalized time of the source state at which it may be taken

    static AnimatorTransition OnTrigger(std::string trigger, std::string destination);
    static AnimatorTransition AtExitTime(float exitTime, std::string destination);
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;  // tried in order
    std::vector<std::shared_ptr<StateMachineBehaviour>> behaviours;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorState> states;
    // Tried before the current state's own transitions; never taken into the current state.
    std::vector<AnimatorTransition> anyStateTransitions;
    std::string defaultState;  // empty: the first state

    // Adds a state whose clip has the state's name and `clipLength` seconds.
    AnimatorState& AddState(std::string stateName, float clipLength);
    // -1 when there is no state of that name.
    int IndexOf(std::string_view stateName) const;
    int DefaultIndex() const;
    // Authoring faults, one readable line each: no states, an unknown default or destination.
    std::vector<std::string> Problems() const;
};

}  // namespace Engine
