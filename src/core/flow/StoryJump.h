// Starting the story somewhere else than where the player is: a writer (or a test) names an
// episode bundle and a build, and the loaded player's reading position moves there before the
// episode downloads, flags and relationships kept. Nothing in the game's own flow jumps.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class NewStorage;

namespace Flow {

struct StoryJump {
    int season = 1;
    int episode = 1;
    std::string build = "Start";

    // "episode 2" (season 1) or "episode 2_s3", as the episode's bundle is named; none for any
    // other text. An empty `build` is the episode's start.
    static std::optional<StoryJump> Parse(std::string_view episodeBundle, std::string build = {});

    // The bundle name again: "episode 2_s3".
    std::string EpisodeBundle() const;

    // Moves the reading position of the loaded document to this episode's `build`, at its
    // start. Returns why not (the document has no record of the season), or empty.
    std::string Apply(NewStorage& storage) const;
};

}  // namespace Flow
