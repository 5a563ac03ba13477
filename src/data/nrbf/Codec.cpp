/*
 * Converts between the pending-request list and its bytes by delegating to the list writer and
 * reader, then flattening the reader's optional elements into plain ones.
 */
#include "data/nrbf/Codec.h"

#include "data/nrbf/RequestListReader.h"
#include "data/nrbf/RequestListWriter.h"

namespace Nrbf {

std::vector<std::uint8_t> Codec<StoredRequestList>::Encode(const StoredRequestList& list) {
    return RequestListWriter::Write(list);
}

std::optional<StoredRequestList> Codec<StoredRequestList>::Decode(
    std::span<const std::uint8_t> bytes, std::string& error) {
    RequestListReader::Result read = RequestListReader::Read(bytes);
    if (!read.elements) {
        // Set only on failure; an empty stored list is a success and returns an empty list, not
        // nullopt.
        error = read.error;
        return std::nullopt;
    }
    StoredRequestList list;
    list.reserve(read.elements->size());
    for (auto& element : *read.elements) {
        if (element) {
            list.push_back(std::move(*element));
        }
    }
    return list;
}

}  // namespace Nrbf
