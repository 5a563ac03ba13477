// Parallel task runs; see TasksManager.h.
#include "core/tasks/TasksManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace {

// The task is known here only by its address, which is compared and not dereferenced. The lock
// fails once both the manager and its waiting routine have let go of the list, and then there is
// nothing to update.
void OnTaskFinished(const std::weak_ptr<TasksManager::TaskList>& weakList, const ATask* task) {
    auto list = weakList.lock();
    if (!list) {
        return;
    }
    std::erase_if(*list, [task](const std::shared_ptr<ATask>& t) { return t.get() == task; });
}

Engine::Routine WaitUntilEmpty(std::shared_ptr<TasksManager::TaskList> list,
                               ATaskManager::Callback onFinish) {
    // With an empty list the loop is skipped, so onFinish runs without waiting a frame.
    while (!list->empty()) {
        co_await Engine::NextFrame{};
    }
    if (onFinish) {
        onFinish();
    }
}

}  // namespace

void TasksManager::StartProcessing(Callback onFinish) {
    // A copy: tasks that finish at once take themselves off the list while it is walked.
    const TaskList tasks = *tasksList;
    for (auto it = tasks.rbegin(); it != tasks.rend(); ++it) {
        (*it)->Init();
    }
    _processingRoutine = Engine::Current().StartRoutine(Processing(std::move(onFinish)));
}

Engine::Routine TasksManager::Processing(Callback onFinish) {
    return WaitUntilEmpty(tasksList, std::move(onFinish));
}

void TasksManager::AddTask(std::shared_ptr<ATask> task, Callback callback) {
    if (!task) {
        return;
    }
    // Weak on purpose: the list owns the task and the task owns this step, so a shared pointer
    // here would close an ownership cycle.
    std::weak_ptr<TaskList> list = tasksList;
    const ATask* raw = task.get();
    task->OnFinish.push_back([list, raw] { OnTaskFinished(list, raw); });
    tasksList->push_back(std::move(task));
}
