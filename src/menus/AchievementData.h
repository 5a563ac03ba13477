// A gallery record of the "achievments" bundle: the illustration's caption, the id the story
// unlocks (an illustration node's id), its season and its picture (a sprite of the season's
// "illustrations_s" bundle).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/widgets/Sprite.h"

struct AchievementData {
    std::string achievmentName;
    std::string achievmentId;
    int achievmentSeason = 0;
    std::string achievmentImageName;
    Engine::SpritePtr achievmentImage;

    // The record of `json`; none when it is not an object with the texts achievmentName,
    // achievmentId, achievmentImage and the integer achievmentSeason.
    static std::optional<AchievementData> Parse(std::string_view json);
};
