// The jump's parsing and the position it writes.
#include "core/flow/StoryJump.h"

#include <charconv>

#include "content/NewBundlesManager.h"
#include "data/NewStorage.h"
#include "story/player/EpisodeModel.h"

namespace Flow {

namespace {

std::optional<int> PositiveNumber(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 ||
        text.starts_with('0')) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<StoryJump> StoryJump::Parse(std::string_view episodeBundle, std::string build) {
    constexpr std::string_view kPrefix = "episode ";
    if (!episodeBundle.starts_with(kPrefix)) {
        return std::nullopt;
    }
    std::string_view rest = episodeBundle.substr(kPrefix.size());
    StoryJump jump;
    if (const std::size_t suffix = rest.find("_s"); suffix != std::string_view::npos) {
        std::optional<int> season = PositiveNumber(rest.substr(suffix + 2));
        // Season 1 has no suffix: "episode 2_s1" is not a bundle the game would ask for.
        if (!season || *season == 1) {
            return std::nullopt;
        }
        jump.season = *season;
        rest = rest.substr(0, suffix);
    }
    std::optional<int> episode = PositiveNumber(rest);
    if (!episode) {
        return std::nullopt;
    }
    jump.episode = *episode;
    if (!build.empty()) {
        jump.build = std::move(build);
    }
    return jump;
}

std::string StoryJump::EpisodeBundle() const {
    return NewBundlesManager::EpisodeBundleName(season, "episode " + std::to_string(episode));
}

std::string StoryJump::Apply(NewStorage& storage) const {
    // Checked first: the position must not move to a season the document cannot hold.
    if (storage.FindSeason("s" + std::to_string(season)) == nullptr) {
        return "the player's document has no record of season " + std::to_string(season);
    }
    storage.SetCurrentSeasonNumber(season);
    Model::Scenes::EpisodeModel model;
    model.SetCurrentBuild(build);
    model.SetCurrentNode(std::nullopt);
    model.SetCurrentEpisodeInt(episode);  // writes the position and saves
    return "";
}

}  // namespace Flow
