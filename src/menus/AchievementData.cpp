/*
 * Turns the JSON text of one gallery record into a struct, checking the required fields before
 * copying any; achievmentImage stays empty for the caller to fill.
 */
#include "menus/AchievementData.h"

#include <nlohmann/json.hpp>

std::optional<AchievementData> AchievementData::Parse(std::string_view json) {
    // With exceptions off, malformed text gives a discarded value, which is no object and fails
    // the next check.
    const nlohmann::json record = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!record.is_object()) {
        return std::nullopt;
    }
    for (const char* text : {"achievmentName", "achievmentId", "achievmentImage"}) {
        if (!record.contains(text) || !record[text].is_string()) {
            return std::nullopt;
        }
    }
    const auto season = record.find("achievmentSeason");
    if (season == record.end() || !season->is_number_integer()) {
        return std::nullopt;
    }
    AchievementData data;
    data.achievmentName = record["achievmentName"].get<std::string>();
    data.achievmentId = record["achievmentId"].get<std::string>();
    data.achievmentImageName = record["achievmentImage"].get<std::string>();
    // Read as 64 bits first, so that 4294967297 becomes season 0 instead of wrapping to 1.
    const int64_t number = season->get<int64_t>();
    data.achievmentSeason =
        number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : 0;
    return data;
}
