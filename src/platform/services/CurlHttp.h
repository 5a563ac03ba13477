// The real HTTP service: libcurl's multi interface on one worker thread. Connections are kept
// alive and reused, with TCP_NODELAY, so a small request on loopback costs a fraction of a
// millisecond. Completions are handed to the main thread through the poster.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/Http.h"

namespace Platform {

class CurlHttp final : public IHttp {
public:
    explicit CurlHttp(MainThreadPoster poster);
    // Stops the worker; transfers still running are dropped without their callbacks.
    ~CurlHttp() override;

    HttpTransferPtr Send(HttpRequest request, HttpCallback done) override;

private:
    struct Job;
    void Run();
    void StartJob(void* multi, std::unique_ptr<Job> job);
    void FinishJob(void* multi, void* easy, int code);

    MainThreadPoster _poster;
    std::mutex _mutex;
    std::deque<std::unique_ptr<Job>> _incoming;
    bool _stopping = false;
    void* _multi = nullptr;
    std::vector<void*> _active;  // easy handles in flight; worker thread only
    std::thread _worker;
};

}  // namespace Platform
