#include "content/BundleTask.h"

#include <memory>

#include "content/NewBundlesManager.h"
#include "core/base/GameCore.h"

void BundleTask::Process() {
    // The manager keeps the task alive until it finishes; a failed load never finishes it.
    std::weak_ptr<ATask> self = weak_from_this();
    GameCore::bundles().LoadDependencies(_bundleName, [self] {
        if (std::shared_ptr<ATask> task = self.lock()) {
            task->OnFinishTask();
        }
    });
}
