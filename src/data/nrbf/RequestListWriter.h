// Writes a request list in MS-NRBF exactly as .NET's BinaryFormatter writes a
// List<QueueElementRequest> of the value-type record: the list, its item array with every record
// inline, then the body byte arrays in order of first use. Equal URLs and equal bodies are written
// once and referenced after that, as .NET does for a shared instance; a reader cannot tell the
// difference, and the file gets smaller.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/nrbf/StoredRequest.h"

namespace Nrbf {

class RequestListWriter {
public:
    struct Options {
        // Length of the item array (spare slots are written as records with null members); at
        // least the count. Defaults to the count.
        std::optional<std::int32_t> capacity;
        // The list's modification counter, which readers ignore. Defaults to the count.
        std::optional<std::int32_t> version;
    };

    // The stream for `list`. URLs that are not well-formed UTF-8 are written with U+FFFD in place
    // of the bad bytes, so that .NET and RequestListReader can always read the file back.
    static std::vector<std::uint8_t> Write(const StoredRequestList& list, Options options);
    static std::vector<std::uint8_t> Write(const StoredRequestList& list) {
        return Write(list, Options{});
    }
};

}  // namespace Nrbf
