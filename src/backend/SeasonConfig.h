// One season of the built-in configuration asset: its names, the content bundles that hold its
// art, and its release state. Read from the asset's JSON by GameData.
#pragma once

#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "backend/SeasonState.h"
#include "data/values/DataResult.h"

struct SeasonConfig {
    std::string seasonName;          // display name
    std::string seasonDatabaseName;  // key of the season in the storage document: "s" + number
    std::string postersBundleName;
    std::string postersPath;
    int seasonNumber = 0;  // 1-based
    std::string seasonPosterBundleName;
    std::string descriptionsPath;
    std::string CurrentMarkerObj;
    std::string customizationBundleName;
    SeasonState seasonState = SeasonState::Ongoing;
    int completeSeasonEpisodesCount = 0;
    std::string seasonImage;  // name of the sprite on the season wheel
    std::map<SeasonState, std::string> seasonStateDict = {
        {SeasonState::Ongoing, "Ongoing"},
        {SeasonState::Released, "Released"},
        {SeasonState::ComingSoon, "Coming..."},
    };

    // Fills `out` from one entry of the asset's season list. Members that are absent keep their
    // defaults; a member of the wrong kind, or an unknown season state, is an error naming it.
    static DataResult FromJson(const nlohmann::ordered_json& json, SeasonConfig& out);
};
