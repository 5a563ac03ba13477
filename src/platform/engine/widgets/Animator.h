// Runs an AnimatorController on a widget tree. The order of events is fixed, so that screens that
// move their story from state hooks behave the same on every run:
//
// - Everything happens inside Update(dt), the engine's update pass for this component, or at once
//   inside Play(). So a trigger set by a component updated before the animator is seen in the same
//   frame; one set later in the pass, by a routine (routines resume after the pass) or between
//   frames (a tap) is seen in the next. A disabled or inactive animator is frozen and keeps its
//   state.
// - The first Update enters the default state (enter hooks run) and advances it by dt; transitions
//   are tried from the next Update on.
// - Every later Update advances the current state's time by dt x speed x the state's speed, then
// takes
//   at most one transition: the first, in order, of the any-state transitions and then the state's
//   own, whose conditions all hold and whose exit time (if it has one) is reached.
// - Taking a transition consumes the triggers its conditions name, runs the exit hooks of the old
//   state, switches, and runs the enter hooks of the new state, all in that Update. The new state
//   starts at time 0, or, after an exit-time transition, at the time that ran past the exit point,
//   so a chain of clips lasts the sum of their lengths.
// - Hooks of a state run as: its behaviours in order, then the stateEntered / stateExited
//   listeners, each given the state name. A trigger set by a hook is seen by the next Update. A
//   hook that calls Play() during a change wins: the change under way stops there. While the exit
//   hooks run the animator is between states (currentState() is nullptr).
// - Triggers stay set until a transition consumes them or ResetTrigger clears them. Parameters need
//   no declaration: an unset bool reads false and an unset integer 0.
// - Normalized time is the state's time over its clip length; a 0-second clip reads 1 at once.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Signal.h"
#include "platform/engine/widgets/AnimatorController.h"

namespace Engine {

class Animator : public Component {
public:
    float speed = 1.0f;
    Signal<const std::string&> stateEntered;
    Signal<const std::string&> stateExited;

    // Starts over with `controller`: no state (the next Update enters its default) and no
    // parameters.
    void SetController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& controller() const { return _controller; }

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Switches to `stateName` at once (exit hooks of the current state, then enter hooks), at the
    // given normalized time. False, and nothing changes, when there is no such state.
    bool Play(std::string_view stateName, float normalizedTime = 0.0f);

    // nullptr before the first state was entered.
    const AnimatorState* currentState() const;
    // Empty before the first state was entered.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
    float stateTime() const { return _time; }
    float normalizedTime() const;
    // The clip length of a state of the controller; 0 when there is none of that name.
    float GetClipLength(std::string_view stateName) const;

protected:
    void Update(float deltaSeconds) override;

private:
    bool ConditionsHold(const AnimatorTransition& transition) const;
    bool CanTake(const AnimatorTransition& transition) const;
    // Takes the first transition of `transitions` that can be taken; returns whether one was.
    bool TakeFirst(const std::vector<AnimatorTransition>& transitions, bool fromAnyState);
    void Take(const AnimatorTransition& transition, int destination);
    void ChangeState(int index, float startTime);

    std::shared_ptr<AnimatorController> _controller;
    int _current = -1;
    float _time = 0.0f;
    uint64_t _changes = 0;
    std::set<std::string, std::less<>> _triggers;
    std::map<std::string, bool, std::less<>> _bools;
    std::map<std::string, int, std::less<>> _integers;
};

}  // namespace Engine
