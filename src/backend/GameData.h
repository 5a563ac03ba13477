// The game's built-in configuration asset: the ordered season list (season 1 first) and two
// blocks the game carries but does not read. The asset is the JSON resource "gamedata.json",
// embedded at build time; Builtin() reads it once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backend/SeasonConfig.h"
#include "data/SeasonList.h"
#include "data/values/DataResult.h"

struct ServerConfig {
    std::string url;  // not used for requests: the backend address comes from remote settings
};

struct StorageConfig {
    std::vector<std::string> defaultFieldsMain;
    std::vector<std::string> defaultFieldsSeason;
};

class GameData {
public:
    std::vector<SeasonConfig> seasonConfigsList;
    ServerConfig serverConfig;
    StorageConfig storageConfig;

    // The seasons as a storage document holds them.
    SeasonList StorageSeasons() const;

    int SeasonsCount() const { return static_cast<int>(seasonConfigsList.size()); }

    // The configuration of season `seasonNumber` (1-based), or nullptr when there is none.
    const SeasonConfig* GetSeasonConfig(int seasonNumber) const;

    // Reads an asset text into `out`. Fails, leaving `out` untouched, on invalid JSON, on a
    // member of the wrong kind, and on a season list that is not numbered 1, 2, ... with keys
    // "s1", "s2", ... in that order (the storage builds season keys that way).
    static DataResult Parse(std::string_view json, GameData& out);

    // The embedded asset. A missing or invalid resource is logged in red and yields an asset
    // without seasons, so the game reports the problem instead of crashing.
    static const GameData& Builtin();
};
