// Feeds arbitrary bytes to the request-list reader: it must never crash, read out of bounds or
// allocate without bound, and whatever it accepts must survive a write and a second read. Reading
// the same bytes as a damaged file must give back at least what the strict read accepts.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "data/nrbf/RequestListReader.h"
#include "data/nrbf/RequestListWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto recovery = Nrbf::RequestListReader::ReadUpToDamage(std::span(data, size));
    auto first = Nrbf::RequestListReader::Read(std::span(data, size));
    if (!first.elements) {
        return 0;
    }
    Nrbf::StoredRequestList list;
    for (auto& element : *first.elements) {
        if (element) {
            list.push_back(*element);
        }
    }
    if (recovery.requests != list) {
        std::abort();
    }
    auto second = Nrbf::RequestListReader::Read(Nrbf::RequestListWriter::Write(list));
    if (!second.elements || second.elements->size() != list.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if ((*second.elements)[i] != list[i]) {
            std::abort();
        }
    }
    return 0;
}
