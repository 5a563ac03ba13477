// The global screen's data: the hub's entries and where it goes after, read from the current hub
// state, the buttons already played, the tutorial flag, and the build a chosen dialogue plays.
// Built on the episode model for its season accessors and sprites.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "story/player/EpisodeModel.h"

namespace Model::PlayerStates {
class GlobalScreenState;
}

namespace Model::Scenes {

class GlobalScreenModel : public EpisodeModel {
public:
    // The sprite of the state's background, else of the season's `bg` (hiding the episode
    // model's name of it); nullptr when its bundle is not loaded.
    Engine::SpritePtr BackgroundImage() const;
    // Whether the hub's tutorial was seen; setting it saves.
    bool TutorialCheck() const;
    void SetTutorialCheck(bool seen);
    // The hub's entries; none once the hub is finished (or when the player is not on a hub).
    const std::optional<std::vector<Dialogue::Characters>>& Characters() const;
    // None marks the hub finished: leaving it then moves the story on.
    void SetCharacters(std::optional<std::vector<Dialogue::Characters>> characters);
    // The names of the buttons already played; empty when none.
    std::vector<std::string> InactiveButtons() const;
    void AddInactiveButton(const std::string& name);
    // The season's current_episode as stored ("episode 1_s2" stays so).
    std::string CurrentEpisodeText() const;
    // Writes the season's current_build and saves.
    void SetDialogueBuild(const std::string& build);

private:
    PlayerStates::GlobalScreenState* Hub() const;
};

}  // namespace Model::Scenes
