/*
 * Opens the character changer over the current screen and closes it again. Closing compares the
 * remembered screen name with the two known ones, sets a fresh state for the match and then
 * unloads the changer's scene.
 */
#include "core/player/CharacterChangerState.h"

#include "core/base/Dbg.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "core/player/Player.h"
#include "platform/engine/Engine.h"

namespace Model::PlayerStates {

void CharacterChangerState::onEnter() {
    Engine::Current().scenes().LoadScene(Constants::System::kCharacterChangerScene,
                                         Engine::LoadSceneMode::Additive);
}

void CharacterChangerState::Close(Player& player) const {
    // Copied: replacing the player's state may destroy this state.
    const std::string previous = prevState;
    if (previous == kFromEpisode) {
        player.SetState(std::make_shared<EpisodePlayerState>());
    } else if (previous == kFromMenu) {
        player.SetState(std::make_shared<MainMenuState>());
    } else {
        Dbg::Log("Unknown state", Dbg::Red);
    }
    // Reads no member, since this state may already be destroyed by now.
    Engine::Current().scenes().UnloadSceneAsync(Constants::System::kCharacterChangerScene);
}

}  // namespace Model::PlayerStates
