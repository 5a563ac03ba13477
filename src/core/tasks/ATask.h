// A unit of asynchronous work run by a task manager (QueueTasksManager one after another,
// TasksManager all at once). A task reports completion by calling OnFinishTask() exactly once,
// either inside Process() or later from a platform callback; nothing blocks.
//
//   class LoadThingTask : public ATask {
//       void Process() override { LoadThing([this] { OnFinishTask(); }); }
//   };
//
// Tasks are shared: managers hold them by std::shared_ptr and keep them alive while their finish
// callbacks run, so a callback may drop the task from its manager.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ATask : public std::enable_shared_from_this<ATask> {
public:
    using Callback = std::function<void()>;

    virtual ~ATask() = default;

    // Called, in order, when the task starts and when it finishes.
    std::vector<Callback> OnStart;
    std::vector<Callback> OnFinish;

    // The line a loading screen shows while this task runs.
    const std::string& LoadingText() const { return _loadingText; }

    // Calls the OnStart callbacks.
    virtual void OnStartTask();
    // Starts the task: OnStartTask(), then Process().
    virtual void Init();
    // The task's work. The base has none and finishes at once.
    virtual void Process();
    // Calls the OnFinish callbacks. A callback added while they run is first called by the next
    // finish; the task stays alive until they have all returned.
    virtual void OnFinishTask();

protected:
    std::string _loadingText = "Loading task";
};
