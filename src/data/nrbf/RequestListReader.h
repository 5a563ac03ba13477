// Reads a request list from an MS-NRBF stream written by .NET's BinaryFormatter (or by
// RequestListWriter): a System.Collections.Generic.List`1 whose items are records with a string
// `uri` and a byte array `bodyRaw`. Both the value-type form (items inline in the array) and the
// class form (items by reference, null items allowed) are read; members shared between items are
// copied into each. Slots past the list's count (its spare capacity) are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/nrbf/ObjectGraph.h"
#include "data/nrbf/StoredRequest.h"

namespace Nrbf {

class RequestListReader {
public:
    // A null item of a class-form list is none; the value-type form never has one.
    using Elements = std::vector<std::optional<StoredRequest>>;

    struct Result {
        std::optional<Elements> elements;  // none when the stream is not a readable request list
        std::string error;                 // why, when elements is none
    };

    // Never throws and never reads out of bounds. Shared members can repeat one string or byte
    // array many times; the copies are capped at a few times the input size, so a small crafted
    // stream cannot demand a large allocation.
    static Result Read(std::span<const std::uint8_t> bytes);

private:
    struct Budget {
        std::uint64_t left;
        bool Take(std::size_t size);
    };

    static Result Fail(std::string error) { return {std::nullopt, std::move(error)}; }
    static bool ReadElement(const ObjectGraph& graph, const Value& slot, Budget& budget,
                            std::optional<StoredRequest>& out, std::string& error);
};

}  // namespace Nrbf
