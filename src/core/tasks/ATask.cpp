// Start and finish notices of a task; see ATask.h.
#include "core/tasks/ATask.h"

namespace {

// Walks a copy: a callback may add callbacks, or drop the last owner of the task.
void CallAll(std::vector<ATask::Callback> callbacks) {
    for (const auto& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
}

}  // namespace

void ATask::OnStartTask() {
    auto keepAlive = weak_from_this().lock();
    CallAll(OnStart);
}

void ATask::Init() {
    auto keepAlive = weak_from_this().lock();
    OnStartTask();
    Process();
}

void ATask::Process() {
    OnFinishTask();
}

void ATask::OnFinishTask() {
    auto keepAlive = weak_from_this().lock();
    CallAll(OnFinish);
}
