/*
 * Leaving the character builder writes the next build into the current season, if there is one.
 */
#include "core/player/CharacterBuilderState.h"

#include "data/values/SeasonData.h"

namespace Model::PlayerStates {

void CharacterBuilderState::onExit() {
    if (SeasonData* season = CurrentSeason("CharacterBuilderState.onExit")) {
        season->current_build.SetValue(_nextBuild);
    }
}

}  // namespace Model::PlayerStates
