// Runs tasks all at once (a content bundle and its dependencies): every task is started before
// any of them finishes, and a per-frame check reports when the last one is done.
//
//   TasksManager tasks;
//   tasks.AddTask(std::make_shared<LoadBundleTask>("posters"));
//   tasks.AddTask(std::make_shared<LoadBundleTask>("shared"));
//   tasks.StartProcessing([] { /* all loaded */ });
#pragma once

#include <memory>
#include <vector>

#include "core/tasks/ATaskManager.h"
#include "platform/engine/Routine.h"

class TasksManager : public ATaskManager {
public:
    using TaskList = std::vector<std::shared_ptr<ATask>>;

    // Starts every task, the last added first, then starts Processing(onFinish) as a routine of
    // its own that runs until it ends (scene loads do not stop it).
    void StartProcessing(Callback onFinish) override;
    // Checks once per frame (the first time at once) until the list is empty, then calls onFinish.
    Engine::Routine Processing(Callback onFinish) override;
    // Adds `task` and adds to its OnFinish the step that takes it off the list.
    void AddTask(std::shared_ptr<ATask> task, Callback callback = {}) override;

    int TasksCount() const { return static_cast<int>(tasksList->size()); }

    // The handle of the routine StartProcessing started.
    const Engine::RoutineHandle& processingRoutine() const { return _processingRoutine; }

private:
    // Shared with the tasks' finish steps (weakly) and the Processing routine, so neither touches
    // a dropped manager.
    std::shared_ptr<TaskList> tasksList = std::make_shared<TaskList>();
    Engine::RoutineHandle _processingRoutine;
};
