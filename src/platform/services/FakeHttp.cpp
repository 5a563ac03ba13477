/*
 * Records each request and ends it through Answer, whether the handler supplies the response
 * within Send or the test does so later. Answer hands the completion to the poster, which decides
 * when the callback runs.
 */
#include "platform/services/FakeHttp.h"

namespace Platform {

HttpTransferPtr FakeHttp::Send(HttpRequest request, HttpCallback done) {
    auto transfer = std::make_shared<HttpTransfer>();
    // Copied, because the handler still reads the request, and recorded first, so that Answer
    // finds it at the last index.
    _sent.push_back(Sent{request, transfer, std::move(done), false});
    if (_handler) {
        if (std::optional<HttpResponse> answer = _handler(request)) {
            Answer(_sent.size() - 1, std::move(*answer));
        }
    }
    return transfer;
}

std::vector<size_t> FakeHttp::held() const {
    std::vector<size_t> indices;
    for (size_t i = 0; i < _sent.size(); ++i) {
        if (!_sent[i].answered) {
            indices.push_back(i);
        }
    }
    return indices;
}

bool FakeHttp::Answer(size_t index, HttpResponse response) {
    if (index >= _sent.size() || _sent[index].answered) {
        return false;
    }
    Sent& sent = _sent[index];
    sent.answered = true;
    // Copies, so the posted work does not depend on _sent, whose entries may move as it grows.
    HttpTransferPtr transfer = sent.transfer;
    HttpCallback done = sent.done;
    _poster([transfer, done, response = std::move(response)]() mutable {
        // An aborted request still counts as answered, but its callback is skipped.
        if (transfer->aborted()) {
            return;
        }
        transfer->Complete(std::move(response));
        if (done) {
            done(transfer->response());
        }
    });
    return true;
}

HttpResponse FakeHttp::Ok(std::string body, long status) {
    HttpResponse response;
    response.result = HttpResult::Success;
    response.status = status;
    response.body = std::move(body);
    return response;
}

HttpResponse FakeHttp::Error(HttpResult result, long status, std::string body) {
    HttpResponse response;
    response.result = result;
    response.status = status;
    response.body = std::move(body);
    // A status of 0 gives the connection text; 503 gives "HTTP/1.1 503".
    response.error =
        status > 0 ? "HTTP/1.1 " + std::to_string(status) : "Cannot connect to destination host";
    return response;
}

}  // namespace Platform
