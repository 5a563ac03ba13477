// How an object graph of type T becomes the bytes of a local file and back. LocalSaveManager is
// generic over T through this trait; each stored type specialises it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/nrbf/StoredRequest.h"

namespace Nrbf {

template <typename T>
struct Codec;  // static std::vector<std::uint8_t> Encode(const T&);
               // static std::optional<T> Decode(std::span<const std::uint8_t>, std::string& error);

// The pending-request list. A class-form file (written by another build) may hold null items;
// they carry nothing to send, so they are left out.
template <>
struct Codec<StoredRequestList> {
    static std::vector<std::uint8_t> Encode(const StoredRequestList& list);
    static std::optional<StoredRequestList> Decode(std::span<const std::uint8_t> bytes,
                                                   std::string& error);
};

}  // namespace Nrbf
