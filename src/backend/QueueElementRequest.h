// One request waiting in the backend queue: where it goes, its raw UTF-8 JSON body, and what to do
// with a successful answer. Only the address and the body are written to the request file
// (Nrbf::StoredRequest); a request read back from the file has no `response`, so its answer is
// discarded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/nrbf/StoredRequest.h"
#include "platform/services/Http.h"

struct QueueElementRequest {
    std::string uri;
    std::vector<std::uint8_t> bodyRaw;
    std::function<void(const Platform::HttpResponse&)> response;

    // Answers so far that refused the request itself (not written to the file).
    int refusals = 0;

    Nrbf::StoredRequest ToStored() const { return Nrbf::StoredRequest{uri, bodyRaw}; }
    // A missing address or body in a file written elsewhere reads as empty.
    static QueueElementRequest FromStored(const Nrbf::StoredRequest& stored) {
        QueueElementRequest element;
        element.uri = stored.uri.value_or(std::string());
        element.bodyRaw = stored.bodyRaw.value_or(std::vector<std::uint8_t>());
        return element;
    }
};
