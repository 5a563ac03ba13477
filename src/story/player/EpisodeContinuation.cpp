// Going back to the story from a screen between builds.
#include "story/player/EpisodeContinuation.h"

#include <memory>
#include <string>

#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/Player.h"
#include "platform/engine/Engine.h"
#include "story/player/EpisodeModel.h"

namespace Model::Scenes {

// Leaves the player's current state, then picks the next screen by whether the episode's bundle is
// loaded: the episode player state if it is, the Preloader scene if not.
void EpisodeContinuation::Continue(PlayerStates::Player& player) {
    player.TransitionTo(nullptr);
    // The season and episode are read after the old state has been left. Read earlier, they could
    // still name the episode the story has just finished.
    const EpisodeModel model;
    const std::string bundle =
        NewBundlesManager::EpisodeBundleName(model.CurrentSeason(), model.CurrentEpisode());
    if (GameCore::bundles().FindBundle(bundle) != nullptr) {
        player.TransitionTo(std::make_shared<PlayerStates::EpisodePlayerState>());
        return;
    }
    Dbg::Log("[EpisodeContinuation] :: Continue :: \"" + bundle +
                 "\" is not loaded: the loading screen downloads and opens it",
             Dbg::Cyan);
    Engine::Current().scenes().LoadScene(static_cast<int>(Constants::System::Scene::Preloader));
}

}  // namespace Model::Scenes
