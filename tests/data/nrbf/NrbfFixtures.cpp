// Reading the JSON files beside the golden files.
#include "data/nrbf/NrbfFixtures.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace NrbfFixtures {

// The list a reader must return for this stem. item is const, so operator[] does not add a missing
// key: each non-null item needs a uri key, and a bodyRaw key unless it has bodyRawBase64.
std::optional<Nrbf::RequestListReader::Elements> Expected(const std::string& stem) {
    std::ifstream in(PathOf(stem + ".json"));
    nlohmann::json document = nlohmann::json::parse(in);
    if (document.is_null()) {
        return std::nullopt;
    }
    Nrbf::RequestListReader::Elements elements;
    for (const auto& item : document) {
        if (item.is_null()) {
            // A null item still takes a slot, so positions match the reader's list.
            elements.emplace_back();
            continue;
        }
        Nrbf::StoredRequest request;
        if (!item["uri"].is_null()) {
            request.uri = item["uri"].get<std::string>();
        }
        // Base64 wins when present, as a JSON string cannot hold arbitrary bytes such as a lone
        // 0xFF.
        if (item.contains("bodyRawBase64")) {
            request.bodyRaw = Base64(item["bodyRawBase64"].get<std::string>());
        } else if (!item["bodyRaw"].is_null()) {
            auto text = item["bodyRaw"].get<std::string>();
            request.bodyRaw = std::vector<std::uint8_t>(text.begin(), text.end());
        }
        elements.push_back(std::move(request));
    }
    return elements;
}

}  // namespace NrbfFixtures
