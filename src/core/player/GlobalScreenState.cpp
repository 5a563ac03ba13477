/*
 * Opens the dialogue hub in one of two ways, chosen by the constructor through _empty: given data,
 * onEnter stores it as text; given none, onEnter fills the same fields from that text. _characters
 * doubles as the progress mark, holding a list, possibly an empty one, while the hub is unfinished
 * and nothing once it is done. onExit reads that mark to decide whether the season moves on, and
 * asks for the upload in both cases.
 */
#include "core/player/GlobalScreenState.h"

#include <algorithm>
#include <cctype>

#include "backend/ConfigurationManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/player/GlobalScreenConfig.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"

namespace Model::PlayerStates {

namespace {

// A null value reads as empty text, which Parse turns into no characters and an empty episode and
// build.
std::string Text(const DataValue<NullableString>& value) {
    return value.Value().value_or(std::string());
}

std::string Lowered(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The number of episodes released in season 1 or 2; none for later seasons, which are not capped.
std::optional<int> ReleasedEpisodes(int seasonNumber) {
    if (seasonNumber == 1) {
        return GameCore::config().episodes_count;
    }
    if (seasonNumber == 2) {
        return GameCore::config().episodes_s2_count;
    }
    return std::nullopt;
}

}  // namespace

GlobalScreenState::GlobalScreenState(std::optional<std::vector<Dialogue::Characters>> characters,
                                     std::string nextEpisode, std::string nextBuild,
                                     const Dialogue::ImageRef& background) {
    const bool hasCharacters = characters && !characters->empty();
    if (!hasCharacters && nextBuild.empty() && nextEpisode.empty()) {
        _empty = true;
        return;
    }
    // Stores an empty list rather than none, since onExit would take none for a finished hub.
    _characters = characters.value_or(std::vector<Dialogue::Characters>{});
    _nextEpisode = std::move(nextEpisode);
    _nextBuild = std::move(nextBuild);
    DialogCount = static_cast<int>(_characters->size());
    Background = background;
}

void GlobalScreenState::onEnter() {
    if (SeasonData* season = CurrentSeason("GlobalScreenState.onEnter")) {
        if (_empty) {
            RebuildFromStorage(*season);
        } else {
            SaveToStorage(*season);
        }
    }
    // Comes after the season is written, so that the upload includes the new text.
    NotifyPlayerInfo([] { LoadScene(Constants::System::Scene::GlobalScreen); });
}

void GlobalScreenState::SaveToStorage(SeasonData& season) const {
    GlobalScreenConfig config;
    config.characters = _characters.value_or(std::vector<Dialogue::Characters>{});
    config.nextEpisode = _nextEpisode;
    config.nextBuild = _nextBuild;
    season.globalscreen.SetValue(config.Build());
}

void GlobalScreenState::RebuildFromStorage(const SeasonData& season) {
    GlobalScreenConfig config = GlobalScreenConfig::Parse(Text(season.globalscreen));
    for (Dialogue::Characters& character : config.characters) {
        // Sprites of the "ui" bundle are named in lower case.
        character.img = Lowered(std::move(character.img));
    }
    _characters = std::move(config.characters);
    // The end node's next episode survives only in the stored text: the season's position is
    // still the hub's own episode.
    _nextEpisode = std::move(config.nextEpisode);
    _nextBuild = std::move(config.nextBuild);
    DialogCount = static_cast<int>(_characters->size());
}

void GlobalScreenState::onExit() {
    if (SeasonData* season = CurrentSeason("GlobalScreenState.onExit")) {
        if (!_characters) {
            ApplyFinished(*season);
        }
    }
    NotifyPlayerInfo();
}

void GlobalScreenState::ApplyFinished(SeasonData& season) const {
    if (!_nextEpisode.empty()) {
        const std::optional<int> number = NewStorage::ConvertEpisodeStringToNum(_nextEpisode);
        // Storage is used without a null check because onExit got this season from CurrentSeason,
        // which returns nullptr when there is no storage.
        const std::optional<int> released =
            ReleasedEpisodes(GameCore::playerInfo().Storage->GetCurrentSeasonNumber());
        if (!number) {
            Dbg::Log("[GlobalScreenState] :: onExit :: not an episode name: '" + _nextEpisode + "'",
                     Dbg::Red);
        } else if (!released || *number <= *released) {
            // With 10 episodes released, number 10 is written and 11 leaves current_episode as it
            // is; without a cap every number passes.
            season.current_episode.SetValue(_nextEpisode);
        }
    }
    season.current_build.SetValue(_nextBuild);
    // Leaving an unfinished hub skips this step, so its text stays for the next rebuild.
    season.globalscreen.SetValue(std::string());
    season.inactive_buttons.SetValue(std::string());
}

}  // namespace Model::PlayerStates
