#include "platform/engine/CompletionSignal.h"

#include <algorithm>
#include <utility>

#include "platform/engine/RoutineScheduler.h"

namespace Engine {

void CompletionSignal::AddWaiter(RoutineRecord& record, std::coroutine_handle<> leaf) {
    record.scheduler->RegisterCompletion(record, leaf, this);
    std::erase_if(_waiters, [](const auto& waiter) { return waiter.expired(); });
    _waiters.push_back(record.weak_from_this());
}

void CompletionSignal::Fire() {
    _complete = true;
    for (const auto& waiter : std::exchange(_waiters, {})) {
        if (auto record = waiter.lock()) {
            RoutineScheduler::Complete(*record, this);
        }
    }
}

}  // namespace Engine
