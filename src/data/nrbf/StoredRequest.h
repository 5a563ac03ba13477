// A pending backend request as the request file keeps it: the full URL and the raw UTF-8 JSON body,
// nothing else (the completion callback of a live request is not stored). Files written by .NET can
// hold a null URL or body, so both are optional.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Nrbf {

struct StoredRequest {
    std::optional<std::string> uri;
    std::optional<std::vector<std::uint8_t>> bodyRaw;

    bool operator==(const StoredRequest&) const = default;
};

using StoredRequestList = std::vector<StoredRequest>;

// The names the request list is stored under; .NET resolves the types by them.
inline constexpr const char* kAssemblyName =
    "GameLogic, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr const char* kElementTypeName = "QueueElementRequest";
inline constexpr const char* kListTypePrefix = "System.Collections.Generic.List`1[[";

}  // namespace Nrbf
