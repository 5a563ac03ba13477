// Reading one season entry of the configuration asset.
#include "backend/SeasonConfig.h"

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Leaves `out` untouched when the member is absent, which is how defaults survive. A JSON null
// counts as present and is refused like any other kind that is not text.
DataResult ReadText(const Json& json, const char* name, std::string& out) {
    auto it = json.find(name);
    if (it == json.end()) {
        return DataResult::Success();
    }
    if (!it->is_string()) {
        return DataResult::Failure(std::string(name) + " must be a text");
    }
    out = it->get<std::string>();
    return DataResult::Success();
}

// Works as ReadText does for absent members. A number written with a fraction, such as 2.0, is not
// an integer to the parser and is refused.
DataResult ReadInt(const Json& json, const char* name, int& out) {
    auto it = json.find(name);
    if (it == json.end()) {
        return DataResult::Success();
    }
    if (!it->is_number_integer()) {
        return DataResult::Failure(std::string(name) + " must be an integer");
    }
    // Read as 64 bits first, so that the range is checked before narrowing: 3000000000 is above
    // 2147483647 and gives an error instead of a wrapped value.
    const auto value = it->get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) {
        return DataResult::Failure(std::string(name) + " is out of range");
    }
    out = static_cast<int>(value);
    return DataResult::Success();
}

DataResult ReadState(const Json& json, SeasonState& out) {
    // Starts from the current state, so an absent member passes the range check below and is
    // written back unchanged.
    int number = static_cast<int>(out);
    DataResult result = ReadInt(json, "seasonState", number);
    if (!result) {
        return result;
    }
    // The cast to the enum accepts any number, so the bounds are checked first: 2 becomes
    // ComingSoon, 3 is refused. The check relies on the states being numbered without gaps.
    if (number < static_cast<int>(SeasonState::Ongoing) ||
        number > static_cast<int>(SeasonState::ComingSoon)) {
        return DataResult::Failure("seasonState " + std::to_string(number) + " is not a state");
    }
    out = static_cast<SeasonState>(number);
    return DataResult::Success();
}

}  // namespace

// Stops at the first member that does not read. Members read before it have already been written,
// so after a failure `out` may be partly filled.
DataResult SeasonConfig::FromJson(const Json& json, SeasonConfig& out) {
    if (!json.is_object()) {
        return DataResult::Failure("a season entry must be an object");
    }
    // Pairs each JSON member name with the field it fills. The spelling must match the asset
    // exactly, since a name that is not found counts as absent and raises no error.
    const std::pair<const char*, std::string*> texts[] = {
        {"seasonName", &out.seasonName},
        {"seasonDatabaseName", &out.seasonDatabaseName},
        {"postersBundleName", &out.postersBundleName},
        {"postersPath", &out.postersPath},
        {"seasonPosterBundleName", &out.seasonPosterBundleName},
        {"descriptionsPath", &out.descriptionsPath},
        {"CurrentMarkerObj", &out.CurrentMarkerObj},
        {"customizationBundleName", &out.customizationBundleName},
        {"seasonImage", &out.seasonImage},
    };
    for (const auto& [name, field] : texts) {
        if (DataResult result = ReadText(json, name, *field); !result) {
            return result;
        }
    }
    if (DataResult result = ReadInt(json, "seasonNumber", out.seasonNumber); !result) {
        return result;
    }
    if (DataResult result =
            ReadInt(json, "completeSeasonEpisodesCount", out.completeSeasonEpisodesCount);
        !result) {
        return result;
    }
    return ReadState(json, out.seasonState);
}
