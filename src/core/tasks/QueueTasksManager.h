// Runs tasks strictly one after another (the start-up pipeline): each task is started when the one
// before it has finished, within that finish call.
//
//   QueueTasksManager queue;
//   queue.AddTask(std::make_shared<FirstTask>());
//   queue.AddTask(std::make_shared<SecondTask>());
//   queue.StartProcessing({});
//   owner.StartCoroutine(queue.Processing([] { /* all done */ }));
//
// A task that never finishes holds the queue for good; nothing times out here (the start-up
// watches its tasks' time itself). Dropping the manager drops the run: the finish of a task
// started by it then starts nothing.
#pragma once

#include <deque>
#include <memory>

#include "core/tasks/ATaskManager.h"

class QueueTasksManager : public ATaskManager {
public:
    using TaskQueue = std::deque<std::shared_ptr<ATask>>;

    // Starts the first queued task; `onFinish` is not used (Processing reports the end).
    void StartProcessing(Callback onFinish) override;
    // Checks once per frame (the first time at once) until the queue is empty, then calls onFinish.
    Engine::Routine Processing(Callback onFinish) override;
    // Queues `task` and adds to its OnFinish the step that takes it off the queue and starts the
    // next one.
    void AddTask(std::shared_ptr<ATask> task, Callback callback = {}) override;

    // Tasks not yet finished, the running one included.
    int TasksCount() const { return static_cast<int>(_tasksQueue->size()); }
    // The task running now (the front of the queue), or nullptr when all are done.
    const ATask* Running() const {
        return _tasksQueue->empty() ? nullptr : _tasksQueue->front().get();
    }

private:
    // Shared with the tasks' finish steps (weakly) and the Processing routine, so neither touches
    // a dropped manager.
    std::shared_ptr<TaskQueue> _tasksQueue = std::make_shared<TaskQueue>();
};
