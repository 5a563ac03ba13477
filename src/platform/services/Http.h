// The HTTP service the game asks for everything it sends: GET, HEAD and POST with a raw body,
// request headers and a time-out; the answer's status, body and headers; a result kind; download
// progress while it runs. Transfers run off the main thread; completion callbacks always run on
// the main thread (through the poster the implementation is given, normally Engine::Post).
//
// Implementations: CurlHttp (real) and FakeHttp (scripted, for tests).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

enum class HttpMethod { Get, Head, Post };

// How a transfer ended. An HTTP status of 400 or more is a ProtocolError (the body is kept).
enum class HttpResult {
    InProgress = 0,
    Success = 1,
    ConnectionError = 2,
    ProtocolError = 3,
    DataProcessingError = 4,
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;
    HttpHeaders headers;
    double timeoutSeconds = 0.0;  // 0: no time-out
};

struct HttpResponse {
    HttpResult result = HttpResult::InProgress;
    long status = 0;
    std::string body;
    HttpHeaders headers;
    std::string error;  // readable reason of a failure

    bool ok() const { return result == HttpResult::Success; }
    // The first header of that name, compared without case.
    std::optional<std::string> Header(std::string_view name) const;
};

// State of one transfer, readable on the main thread while it runs.
class HttpTransfer {
public:
    bool isDone() const { return _done.load(); }
    // 0..1 while the body downloads; 1 once done. 0 while the size is unknown.
    float downloadProgress() const { return _progress.load(); }
    // Valid once isDone().
    const HttpResponse& response() const { return _response; }
    // Stops the transfer; its callback will not run.
    void Abort() { _aborted = true; }
    bool aborted() const { return _aborted.load(); }

    // For implementations.
    void SetProgress(float p) { _progress = p; }
    void Complete(HttpResponse response) {
        _response = std::move(response);
        _progress = 1.0f;
        _done = true;
    }

private:
    std::atomic<bool> _done{false};
    std::atomic<bool> _aborted{false};
    std::atomic<float> _progress{0.0f};
    HttpResponse _response;
};

using HttpTransferPtr = std::shared_ptr<HttpTransfer>;
using HttpCallback = std::function<void(const HttpResponse&)>;
// Runs work on the main thread.
using MainThreadPoster = std::function<void(std::function<void()>)>;

class IHttp {
public:
    virtual ~IHttp() = default;
    // Starts the transfer. `done` (may be empty) runs once on the main thread when it ends,
    // unless it was aborted.
    virtual HttpTransferPtr Send(HttpRequest request, HttpCallback done) = 0;
};

}  // namespace Platform
