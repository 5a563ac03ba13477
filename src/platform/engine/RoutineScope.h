// A group of routines that stop as one: the steps of a run that a retry replaces, or everything a
// screen started for one request.
//
//   _run = RoutineScope(*this);      // the routines of the run before stop
//   _run.Start(Steps());
//
// Cancel() (or destroying the scope, or assigning another to it) stops every routine started in
// it, and with them the tasks and child routines they await; their frames are freed at once (or
// when a routine that cancelled its own scope returns). A routine started in a cancelled scope is
// dropped without running. With an owner, the scope's routines are the owner's too: they stop
// with it and do not start while it is inactive. Without one they run on the current engine.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine/LifeToken.h"
#include "platform/engine/Routine.h"

namespace Engine {

class Component;

class RoutineScope {
public:
    RoutineScope();
    explicit RoutineScope(Component& owner);
    ~RoutineScope();
    RoutineScope(RoutineScope&& other) noexcept = default;
    // Cancels the group this scope held, then takes over the other's.
    RoutineScope& operator=(RoutineScope&& other) noexcept;
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;

    // Starts `routine` in this scope (it runs at once up to its first wait), or drops it unrun
    // when the scope was cancelled (an empty handle).
    RoutineHandle Start(Routine routine);
    void Cancel();
    bool cancelled() const;
    // Routines of the scope that have not ended or been stopped.
    size_t RunningCount() const;

private:
    // Shared with a Start in progress, so that a routine whose first steps cancel or replace the
    // scope is stopped with the group it was started in.
    struct Group {
        bool hasOwner = false;
        WeakRef<Component> owner;
        bool cancelled = false;
        std::vector<RoutineHandle> members;
    };
    static void Stop(Group& group);
    static RoutineHandle Launch(const Group& group, Routine routine);

    std::shared_ptr<Group> _group;
};

}  // namespace Engine
