// The common face of the task managers: tasks are added, started, and a per-frame routine tells
// the caller when all of them are done. A manager is made for one run and dropped afterwards.
#pragma once

#include <functional>
#include <memory>

#include "core/tasks/ATask.h"
#include "platform/engine/Routine.h"

class ATaskManager {
public:
    using Callback = std::function<void()>;

    virtual ~ATaskManager() = default;

    // Starts the added tasks.
    virtual void StartProcessing(Callback onFinish) = 0;
    // A routine that checks once per frame whether every task is done and then calls onFinish.
    // It shares the manager's task list, so it may outlive the manager.
    virtual Engine::Routine Processing(Callback onFinish) = 0;
    // Adds a task to the run; `callback` is not used by the managers of this framework.
    virtual void AddTask(std::shared_ptr<ATask> task, Callback callback = {}) = 0;
};
