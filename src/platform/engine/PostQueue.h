// Work posted from any thread (HTTP completions, service callbacks) for the main thread, which
// runs it at the start of a frame, or as it arrives while the real-time loop waits for the next
// frame. Owned by the engine; game code posts with Engine::Post.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace Engine {

class PostQueue {
public:
    // Thread-safe.
    void Post(std::function<void()> work);
    // Runs the work posted so far; work that it posts waits for the next run.
    void RunAll();
    // Sleeps until `until`, running posted work as it arrives; returns early once `due` (when
    // given) holds after a run.
    void RunWhileWaiting(std::chrono::steady_clock::time_point until,
                         const std::function<bool()>& due = {});

private:
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::vector<std::function<void()>> _work;
};

}  // namespace Engine
