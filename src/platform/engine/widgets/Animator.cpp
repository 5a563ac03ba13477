/*
 * Steps a state machine whose states and transitions live in a shared controller, while the
 * parameters, current index and time live here. Update advances time and looks for a transition
 * through TakeFirst, CanTake and ConditionsHold; Take and Play both end in ChangeState, which is
 * where hooks run. Since hooks can call back into the animator, _changes numbers each change and
 * lets an outer one notice that it was overtaken.
 */
#include "platform/engine/widgets/Animator.h"

namespace Engine {

namespace {
// currentStateName returns a reference, so the empty result needs an object that outlives the
// call.
const std::string kNoState;
}  // namespace

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    _controller = std::move(controller);
    _current = -1;
    _time = 0.0f;
    // Advancing the counter makes a ChangeState that is running hooks stop, instead of entering a
    // state of the controller just replaced.
    ++_changes;
    _triggers.clear();
    _bools.clear();
    _integers.clear();
}

void Animator::SetTrigger(std::string_view name) {
    // Triggers form a set, so setting one twice before it is consumed has the effect of setting it
    // once.
    _triggers.emplace(name);
}

void Animator::ResetTrigger(std::string_view name) {
    if (auto it = _triggers.find(name); it != _triggers.end()) {
        _triggers.erase(it);
    }
}

bool Animator::IsTriggerSet(std::string_view name) const {
    return _triggers.find(name) != _triggers.end();
}

void Animator::SetBool(std::string_view name, bool value) {
    _bools.insert_or_assign(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = _bools.find(name);
    return it != _bools.end() && it->second;
}

void Animator::SetInteger(std::string_view name, int value) {
    _integers.insert_or_assign(std::string(name), value);
}

int Animator::GetInteger(std::string_view name) const {
    auto it = _integers.find(name);
    return it == _integers.end() ? 0 : it->second;
}

const AnimatorState* Animator::currentState() const {
    if (!_controller || _current < 0 || _current >= static_cast<int>(_controller->states.size())) {
        return nullptr;
    }
    return &_controller->states[_current];
}

const std::string& Animator::currentStateName() const {
    const AnimatorState* state = currentState();
    return state ? state->name : kNoState;
}

float Animator::normalizedTime() const {
    const AnimatorState* state = currentState();
    if (state == nullptr) {
        return 0.0f;
    }
    // Time is not wrapped at the clip's end, so this can exceed 1: 3 seconds into a 2-second clip
    // reads 1.5.
    return state->clip.length > 0.0f ? _time / state->clip.length : 1.0f;
}

float Animator::GetClipLength(std::string_view stateName) const {
    const int index = _controller ? _controller->IndexOf(stateName) : -1;
    return index < 0 ? 0.0f : _controller->states[index].clip.length;
}

bool Animator::Play(std::string_view stateName, float normalizedTime) {
    const int index = _controller ? _controller->IndexOf(stateName) : -1;
    if (index < 0) {
        return false;
    }
    // ChangeState takes seconds, so a normalized time of 0.5 in a 2-second clip starts at 1.0.
    // Playing the current state runs its exit and enter hooks again, and the result is true even
    // if a hook then diverts the change.
    ChangeState(index, normalizedTime * _controller->states[index].clip.length);
    return true;
}

void Animator::Update(float deltaSeconds) {
    if (!_controller) {
        return;
    }
    // Read before ChangeState, because afterwards there is normally a current state and the first
    // Update could not be told from later ones.
    const bool entering = currentState() == nullptr;
    if (entering) {
        const int index = _controller->DefaultIndex();
        if (index < 0) {
            return;
        }
        ChangeState(index, 0.0f);
    }
    const AnimatorState* state = currentState();
    if (state == nullptr) {
        return;  // a hook replaced the controller
    }
    _time += deltaSeconds * speed * state->speed;
    if (entering) {
        return;  // triggers set by the entry hooks are seen next Update, as after any change
    }
    auto controller = _controller;  // hooks may replace it while its transitions are walked
    if (!TakeFirst(controller->anyStateTransitions, true)) {
        // Reached only when no any-state transition was taken. No hook has run since the state was
        // checked above, so _current is still a valid index.
        TakeFirst(controller->states[_current].transitions, false);
    }
}

// All conditions must hold, so a transition with an empty list passes at once and depends on its
// exit time alone, if it has one. Checking does not consume triggers; a transition that fails on
// another condition leaves them set.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& c : transition.conditions) {
        bool holds = false;
        switch (c.mode) {
            case AnimatorConditionMode::Trigger:
                holds = IsTriggerSet(c.parameter);
                break;
            case AnimatorConditionMode::IsTrue:
                holds = GetBool(c.parameter);
                break;
            case AnimatorConditionMode::IsFalse:
                holds = !GetBool(c.parameter);
                break;
            case AnimatorConditionMode::Equals:
                holds = GetInteger(c.parameter) == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = GetInteger(c.parameter) != c.threshold;
                break;
            case AnimatorConditionMode::Greater:
                holds = GetInteger(c.parameter) > c.threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = GetInteger(c.parameter) < c.threshold;
                break;
        }
        if (!holds) {
            return false;
        }
    }
    return true;
}

bool Animator::CanTake(const AnimatorTransition& transition) const {
    if (transition.hasExitTime && normalizedTime() < transition.exitTime) {
        return false;
    }
    return ConditionsHold(transition);
}

bool Animator::TakeFirst(const std::vector<AnimatorTransition>& transitions, bool fromAnyState) {
    for (const AnimatorTransition& transition : transitions) {
        const int destination = _controller->IndexOf(transition.destination);
        // An any-state transition into the current state is skipped, since one whose conditions
        // stay true would otherwise restart the state on every Update. A state's own transition
        // may lead back to itself. Unknown destinations are passed over.
        if (destination < 0 || (fromAnyState && destination == _current) || !CanTake(transition)) {
            continue;
        }
        Take(transition, destination);
        // Returning straight after Take matters because its hooks may have changed the state or
        // the controller, so the remaining transitions may no longer apply.
        return true;
    }
    return false;
}

void Animator::Take(const AnimatorTransition& transition, int destination) {
    // Triggers are consumed before ChangeState runs the hooks, so a hook that sets the same
    // trigger again keeps it for the next Update.
    for (const AnimatorCondition& c : transition.conditions) {
        if (c.mode == AnimatorConditionMode::Trigger) {
            ResetTrigger(c.parameter);
        }
    }
    float startTime = 0.0f;
    if (transition.hasExitTime) {
        // The exit point is computed from the old state's clip, so this must come before the
        // switch. With a 2-second clip and exit time 0.5, the exit point is 1.0; at time 1.1 the
        // new state starts at 0.1.
        const float exitAt = transition.exitTime * _controller->states[_current].clip.length;
        startTime = _time > exitAt ? _time - exitAt : 0.0f;
    }
    ChangeState(destination, startTime);
}

void Animator::ChangeState(int index, float startTime) {
    // A nested Play or SetController during a hook raises _changes above this number. Each check
    // after a hook then returns, leaving the state and time that the nested call set. For example,
    // change 5 whose exit hook calls Play sees 6 and never enters its own destination.
    const uint64_t change = ++_changes;
    auto controller = _controller;  // keeps the states alive if a hook replaces the controller
    if (const AnimatorState* old = currentState()) {
        // Between states while the exit hooks run, so that a Play() from one of them does not
        // leave this state a second time.
        const AnimatorState& leaving = *old;
        _current = -1;
        for (const auto& behaviour : leaving.behaviours) {
            behaviour->OnStateExit(*this, leaving.name);
            if (change != _changes) {
                return;
            }
        }
        stateExited(leaving.name);
        if (change != _changes) {
            return;
        }
    }
    // State and time are set before the enter hooks, so hooks that query the animator see the new
    // state at its starting time.
    _current = index;
    _time = startTime;
    const AnimatorState& entering = controller->states[index];
    for (const auto& behaviour : entering.behaviours) {
        behaviour->OnStateEnter(*this, entering.name);
        if (change != _changes) {
            return;
        }
    }
    // No check is needed after this last notice, as nothing here touches the state afterwards.
    stateEntered(entering.name);
}

}  // namespace Engine
