// A hook object placed on a state of an animator's state machine: the animator calls it when the
// state is entered and when it is left (see Animator.h for when). Screens derive from it to move
// their story along with the animation. A hook belongs to its controller; give each animator its
// own controller when hooks keep state.
#pragma once

#include <string>

namespace Engine {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& animator, const std::string& stateName) {}
    virtual void OnStateExit(Animator& animator, const std::string& stateName) {}
};

}  // namespace Engine
