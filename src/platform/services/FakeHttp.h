// A scripted HTTP service for tests. Every request is recorded; the handler decides the answer.
// A handler that returns none holds the request until the test answers it with Answer(), so a
// test can control exactly when a transfer ends. Answers are delivered on the main thread through
// the poster, as the real client does (with Engine::Post: at the start of the next frame).
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/services/Http.h"

namespace Platform {

class FakeHttp final : public IHttp {
public:
    using Handler = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    explicit FakeHttp(MainThreadPoster poster) : _poster(std::move(poster)) {}

    // Default: every request is held.
    void SetHandler(Handler handler) { _handler = std::move(handler); }

    HttpTransferPtr Send(HttpRequest request, HttpCallback done) override;

    struct Sent {
        HttpRequest request;
        HttpTransferPtr transfer;
        HttpCallback done;
        bool answered = false;
    };
    // Every request in the order sent.
    const std::vector<Sent>& sent() const { return _sent; }
    // Requests not answered yet, oldest first (indices into sent()).
    std::vector<size_t> held() const;
    // Answers a held request. False when it was already answered.
    bool Answer(size_t index, HttpResponse response);

    static HttpResponse Ok(std::string body, long status = 200);
    static HttpResponse Error(HttpResult result, long status = 0, std::string body = {});

private:
    MainThreadPoster _poster;
    Handler _handler;
    std::vector<Sent> _sent;
};

}  // namespace Platform
