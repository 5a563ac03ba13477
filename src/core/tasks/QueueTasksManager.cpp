// Sequential task runs; see QueueTasksManager.h.
#include "core/tasks/QueueTasksManager.h"

namespace {

// The finish step of `task`: takes it off the front of the queue and starts the new front task.
// A task that finishes twice, or is not the running one, leaves the queue alone: removing the
// front blindly would drop a task that never ran.
void OnTaskFinished(const std::weak_ptr<QueueTasksManager::TaskQueue>& weakQueue,
                    const ATask* task) {
    auto queue = weakQueue.lock();
    if (!queue || queue->empty() || queue->front().get() != task) {
        return;
    }
    queue->pop_front();
    if (queue->empty()) {
        return;
    }
    std::shared_ptr<ATask> next = queue->front();
    next->Init();
}

Engine::Routine WaitUntilEmpty(std::shared_ptr<QueueTasksManager::TaskQueue> queue,
                               ATaskManager::Callback onFinish) {
    while (!queue->empty()) {
        co_await Engine::NextFrame{};
    }
    if (onFinish) {
        onFinish();
    }
}

}  // namespace

void QueueTasksManager::StartProcessing(Callback onFinish) {
    if (_tasksQueue->empty()) {
        return;
    }
    std::shared_ptr<ATask> first = _tasksQueue->front();
    first->Init();
}

Engine::Routine QueueTasksManager::Processing(Callback onFinish) {
    return WaitUntilEmpty(_tasksQueue, std::move(onFinish));
}

void QueueTasksManager::AddTask(std::shared_ptr<ATask> task, Callback callback) {
    if (!task) {
        return;
    }
    std::weak_ptr<TaskQueue> queue = _tasksQueue;
    const ATask* raw = task.get();
    task->OnFinish.push_back([queue, raw] { OnTaskFinished(queue, raw); });
    _tasksQueue->push_back(std::move(task));
}
