/*
 * Takes over the end node's clothes and destination, and on exit writes the destination into the
 * season record before asking for the upload, so that the upload includes it.
 */
#include "core/player/DressingUpState.h"

#include "data/values/SeasonData.h"

namespace Model::PlayerStates {

DressingUpState::DressingUpState(std::vector<Dialogue::Clothes> clothes, std::string nextEpisode,
                                 std::string nextBuild, const Dialogue::ImageRef& background,
                                 const std::string& outfit)
    : _clothes(std::move(clothes)),
      _nextEpisode(std::move(nextEpisode)),
      _nextBuild(std::move(nextBuild)),
      Background(background),
      Outfit(outfit) {}

void DressingUpState::onExit() {
    if (SeasonData* season = CurrentSeason("DressingUpState.onExit")) {
        // An empty episode keeps the season's current one, while the build is written even when
        // empty.
        if (!_nextEpisode.empty()) {
            season->current_episode.SetValue(_nextEpisode);
        }
        season->current_build.SetValue(_nextBuild);
    }
    NotifyPlayerInfo();
}

}  // namespace Model::PlayerStates
