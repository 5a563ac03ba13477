/*
 * Groups routines so that they stop together. Start launches through the owning component, or
 * through the engine when there is none, and keeps the handle in a shared Group. Cancel,
 * destruction and move assignment end in Stop, which marks the group cancelled so that Start
 * refuses further routines.
 */
#include "platform/engine/RoutineScope.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RoutineScheduler.h"

namespace Engine {

RoutineScope::RoutineScope() : _group(std::make_shared<Group>()) {}

RoutineScope::RoutineScope(Component& owner) : RoutineScope() {
    // Tells a destroyed owner from no owner at all, since the weak reference reads null in both
    // cases.
    _group->hasOwner = true;
    _group->owner.Reset(&owner);
}

RoutineScope::~RoutineScope() {
    Cancel();
}

RoutineScope& RoutineScope::operator=(RoutineScope&& other) noexcept {
    if (this != &other) {
        // Taken over first: routines stopped here may reach this scope in their destructors.
        std::shared_ptr<Group> previous = std::exchange(_group, std::move(other._group));
        if (previous) {
            Stop(*previous);
        }
    }
    return *this;
}

RoutineHandle RoutineScope::Start(Routine routine) {
    // Keeps the group alive if the routine's first steps destroy or reassign this scope.
    std::shared_ptr<Group> group = _group;
    if (!group || group->cancelled) {
        return {};  // `routine` is freed unrun
    }
    std::erase_if(group->members, [](const RoutineHandle& h) { return !h.IsRunning(); });
    RoutineHandle handle = Launch(*group, std::move(routine));
    // The new handle is not in members yet, so the Stop that cancelled the group could not reach
    // it.
    if (group->cancelled) {
        // Its first steps cancelled or replaced the scope.
        if (auto record = handle.record()) {
            record->scheduler->Stop(handle);
        }
        return handle;
    }
    group->members.push_back(handle);
    return handle;
}

RoutineHandle RoutineScope::Launch(const Group& group, Routine routine) {
    if (!group.hasOwner) {
        return Engine::Current().StartRoutine(std::move(routine));
    }
    Component* owner = group.owner.Get();
    // With the owner destroyed, the routine is freed unrun and the handle is empty.
    return owner != nullptr ? owner->StartCoroutine(std::move(routine)) : RoutineHandle();
}

void RoutineScope::Cancel() {
    if (_group) {
        Stop(*_group);
    }
}

void RoutineScope::Stop(Group& group) {
    group.cancelled = true;
    // Taken out first: a stopped routine's destructors may start or cancel routines.
    for (const RoutineHandle& member : std::exchange(group.members, {})) {
        if (auto record = member.record()) {
            record->scheduler->Stop(member);
        }
    }
}

bool RoutineScope::cancelled() const {
    return !_group || _group->cancelled;
}

size_t RoutineScope::RunningCount() const {
    if (!_group) {
        return 0;
    }
    return std::count_if(_group->members.begin(), _group->members.end(),
                         [](const RoutineHandle& h) { return h.IsRunning(); });
}

}  // namespace Engine
