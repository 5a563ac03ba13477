// What the game is told rather than built with: the built-in configuration asset, the built-in
// notification list and the remote settings. So far this holds the fields the core reads (the
// episode counts per season, the notification list) and the season lookup; fetching the remote
// settings comes with the backend work.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "backend/GameData.h"
#include "core/ASingletonMonoConcrete.h"

class ConfigurationManager : public ASingletonMonoConcrete<ConfigurationManager> {
public:
    static constexpr const char* kTypeName = "ConfigurationManager";

    int episodes_count = 0;
    int episodes_s2_count = 0;
    int episodes_s3_count = 0;
    int episodes_s4_count = 0;

    // Entries of the built-in notification list: `days` (a number, or the text "null") and `en`
    // with `top` and `body`.
    std::vector<nlohmann::json> _notifConfig;

    // The configuration of season `seasonNumber` (1-based), or nullptr when there is none.
    const SeasonConfig* GetSeasonConfig(int seasonNumber) const {
        return GameData::Builtin().GetSeasonConfig(seasonNumber);
    }

    // Reads the resource "notif.json" into `_notifConfig`; a missing or malformed resource leaves
    // the list empty (and is logged).
    void ReadNotifFile();

protected:
    void Awake() override { ReadNotifFile(); }
};
