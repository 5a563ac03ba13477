// Reading the configuration asset and checking the season numbering the storage relies on.
#include "backend/GameData.h"

#include <nlohmann/json.hpp>

#include "core/base/Dbg.h"
#include "platform/services/Resources.h"

namespace {

using Json = nlohmann::ordered_json;

// A missing list counts as success and leaves out as it was. On failure, texts read before the bad
// item stay in out; Parse then discards the whole object.
DataResult ReadTextList(const Json& json, const char* name, std::vector<std::string>& out) {
    auto it = json.find(name);
    if (it == json.end()) {
        return DataResult::Success();
    }
    if (!it->is_array()) {
        return DataResult::Failure(std::string(name) + " must be a list of texts");
    }
    for (const Json& item : *it) {
        if (!item.is_string()) {
            return DataResult::Failure(std::string(name) + " must be a list of texts");
        }
        out.push_back(item.get<std::string>());
    }
    return DataResult::Success();
}

// Requires the seasons to be numbered 1, 2, 3 and so on in list order, because GetSeasonConfig
// uses the number minus one as index. The entry at index 1, for example, must have seasonNumber 2
// and seasonDatabaseName "s2". An empty list passes.
DataResult CheckNumbering(const std::vector<SeasonConfig>& seasons) {
    for (size_t i = 0; i < seasons.size(); ++i) {
        const int expected = static_cast<int>(i) + 1;
        const std::string where = "seasonConfigsList[" + std::to_string(i) + "]";
        if (seasons[i].seasonNumber != expected) {
            return DataResult::Failure(where + ": seasonNumber must be " +
                                       std::to_string(expected));
        }
        if (seasons[i].seasonDatabaseName != "s" + std::to_string(expected)) {
            return DataResult::Failure(where + ": seasonDatabaseName must be s" +
                                       std::to_string(expected));
        }
    }
    return DataResult::Success();
}

DataResult ReadSeasons(const Json& root, std::vector<SeasonConfig>& out) {
    auto it = root.find("seasonConfigsList");
    if (it == root.end() || !it->is_array()) {
        return DataResult::Failure("seasonConfigsList must be a list");
    }
    for (size_t i = 0; i < it->size(); ++i) {
        SeasonConfig season;
        DataResult result = SeasonConfig::FromJson((*it)[i], season);
        if (!result) {
            // The index is added to the failure so that the logged message can tell which entry is
            // wrong.
            return std::move(result).Within("seasonConfigsList[" + std::to_string(i) + "]");
        }
        out.push_back(std::move(season));
    }
    return CheckNumbering(out);
}

// Both blocks and the members read from them are optional, and an absent one keeps its default.
// One that is present with the wrong type fails the whole asset.
DataResult ReadBlocks(const Json& root, GameData& data) {
    if (auto server = root.find("serverConfig"); server != root.end()) {
        if (!server->is_object()) {
            return DataResult::Failure("serverConfig must be an object");
        }
        if (auto url = server->find("url"); url != server->end()) {
            if (!url->is_string()) {
                return DataResult::Failure("serverConfig.url must be a text");
            }
            data.serverConfig.url = url->get<std::string>();
        }
    }
    auto storage = root.find("storageConfig");
    if (storage == root.end()) {
        return DataResult::Success();
    }
    if (!storage->is_object()) {
        return DataResult::Failure("storageConfig must be an object");
    }
    DataResult main =
        ReadTextList(*storage, "defaultFieldsMain", data.storageConfig.defaultFieldsMain);
    if (!main) {
        return main;
    }
    return ReadTextList(*storage, "defaultFieldsSeason", data.storageConfig.defaultFieldsSeason);
}

// Returns a default GameData when the resource is missing or invalid. Parse leaves its target
// untouched on failure, so no half-read asset gets out, only a log line.
GameData LoadBuiltin() {
    GameData data;
    auto text = Platform::Resources::Find("gamedata.json");
    if (!text) {
        Dbg::Log("[GameData] :: Builtin :: The resource gamedata.json is missing", Dbg::Red);
        return data;
    }
    DataResult result = GameData::Parse(*text, data);
    if (!result) {
        Dbg::Log("[GameData] :: Builtin :: gamedata.json is invalid: " + result.Error(), Dbg::Red);
    }
    return data;
}

}  // namespace

const SeasonConfig* GameData::GetSeasonConfig(int seasonNumber) const {
    // The range is checked before the subtraction, since 0 would wrap around to a huge index. With
    // four seasons, 1 to 4 are accepted and 4 gives index 3.
    if (seasonNumber < 1 || seasonNumber > SeasonsCount()) {
        return nullptr;
    }
    return &seasonConfigsList[static_cast<size_t>(seasonNumber) - 1];
}

DataResult GameData::Parse(std::string_view json, GameData& out) {
    Json root = Json::parse(json, nullptr, false);
    // The parse does not throw; a syntax error shows up as a discarded value. It is tested apart
    // from the object check to give its own message.
    if (root.is_discarded()) {
        return DataResult::Failure("not valid JSON");
    }
    if (!root.is_object()) {
        return DataResult::Failure("the asset must be an object");
    }
    // Everything is read into a local object and moved to out only after all checks have passed,
    // so a failure leaves the caller's data unchanged.
    GameData data;
    if (DataResult result = ReadSeasons(root, data.seasonConfigsList); !result) {
        return result;
    }
    if (DataResult result = ReadBlocks(root, data); !result) {
        return result;
    }
    out = std::move(data);
    return DataResult::Success();
}

const GameData& GameData::Builtin() {
    // Loaded on the first call and kept for the rest of the run, so references and pointers into
    // it stay valid. A failed load is kept as well and is not tried again.
    static const GameData data = LoadBuiltin();
    return data;
}

SeasonList GameData::StorageSeasons() const {
    SeasonList seasons;
    seasons.reserve(seasonConfigsList.size());
    // Copies only the number and the database name of each season, in list order, so the result
    // does not depend on this object's lifetime.
    for (const SeasonConfig& config : seasonConfigsList) {
        seasons.push_back({config.seasonNumber, config.seasonDatabaseName});
    }
    return seasons;
}
