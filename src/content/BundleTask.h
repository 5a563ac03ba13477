// One bundle of an episode load: the task loads its bundle by name into the bundle table
// (NewBundlesManager::LoadDependencies) and finishes when that reports, which is at once for a
// bundle that is already loaded or being downloaded.
#pragma once

#include <string>

#include "core/tasks/ATask.h"

class BundleTask : public ATask {
public:
    explicit BundleTask(std::string bundleName) : _bundleName(std::move(bundleName)) {}

    const std::string& BundleName() const { return _bundleName; }

    void Process() override;

private:
    std::string _bundleName;
};
