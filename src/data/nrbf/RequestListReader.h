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

    struct Recovery {
        StoredRequestList requests;  // the items that were read whole, in list order
        std::size_t listed = 0;      // how many items the list says it holds (0: unknown)
        std::string error;           // the first damage found; empty when there was none
    };

    // What can still be read of a damaged stream: every item whose uri and body were read whole
    // before the damage (null items are left out). Same guarantees as Read.
    static Recovery ReadUpToDamage(std::span<const std::uint8_t> bytes);

private:
    struct Budget {
        std::uint64_t left;
        bool Take(std::size_t size);
    };
    // The list's item slots (its count of them, those a damaged stream holds at most).
    struct Slots {
        const ArrayObject* array = nullptr;
        std::size_t count = 0;
        std::int64_t listed = 0;
    };

    static Result Fail(std::string error) { return {std::nullopt, std::move(error)}; }
    // The root list's slots; false with the reason when the root is not a request list.
    static bool FindSlots(const ObjectGraph& graph, Slots& slots, std::string& error);
    static bool ReadElement(const ObjectGraph& graph, const Value& slot, Budget& budget,
                            std::optional<StoredRequest>& out, std::string& error);
};

}  // namespace Nrbf
