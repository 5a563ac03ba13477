// The dialogue hub between episodes. Coming from an end node it carries the characters to talk
// to and where the story goes next, and saves them into the season's `globalscreen` text; coming
// back with nothing (an empty state) it rebuilds them from that text. Either way the hub opens
// only once the upload of the document has been answered. When the player has finished the hub
// (it then clears _characters), leaving it moves the season on and clears the saved text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/NodeRecords.h"
#include "core/player/PlayerState.h"

namespace Model::PlayerStates {

class GlobalScreenState : public PlayerState {
public:
    // `characters` none counts as no characters. `background` is a sprite name, empty for none.
    GlobalScreenState(std::optional<std::vector<Dialogue::Characters>> characters,
                      std::string nextEpisode, std::string nextBuild,
                      const Dialogue::ImageRef& background);

    void onEnter() override;
    void onExit() override;

    std::string _nextEpisode;
    std::string _nextBuild;
    // None once the player has finished the hub.
    std::optional<std::vector<Dialogue::Characters>> _characters;
    int DialogCount = 0;
    std::vector<std::string> InactiveButtons;
    std::string Background;
    bool _empty = false;

private:
    void SaveToStorage(SeasonData& season) const;
    void RebuildFromStorage(const SeasonData& season);
    // Moves the season on to _nextEpisode (unless beyond the released episodes) and _nextBuild.
    void ApplyFinished(SeasonData& season) const;
};

}  // namespace Model::PlayerStates
