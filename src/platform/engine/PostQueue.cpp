#include "platform/engine/PostQueue.h"

#include <utility>

namespace Engine {

void PostQueue::Post(std::function<void()> work) {
    {
        std::lock_guard lock(_mutex);
        _work.push_back(std::move(work));
    }
    _arrived.notify_one();
}

void PostQueue::RunAll() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(_mutex);
        work.swap(_work);
    }
    for (auto& item : work) {
        item();
    }
}

void PostQueue::RunWhileWaiting(std::chrono::steady_clock::time_point until,
                                const std::function<bool()>& due) {
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            if (!_arrived.wait_until(lock, until, [this] { return !_work.empty(); })) {
                return;  // the next frame is due
            }
        }
        RunAll();
        if (due && due()) {
            return;  // a routine waits for what just arrived
        }
        if (std::chrono::steady_clock::now() >= until) {
            return;  // work that keeps posting more never holds up a frame
        }
    }
}

}  // namespace Engine
