// What the tests of a whole game start share: a sign-in provider that declines (the first start
// runs the games-service sign-in, which would otherwise wait for the player on the sign-in sheet),
// and where the game is.
#pragma once

#include <memory>
#include <string>

#include "core/base/SystemConstants.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "platform/engine/Engine.h"
#include "platform/services/FakeSignInProvider.h"
#include "social/SignInAccounts.h"

namespace GameStart {

inline constexpr const char* kSignInKey = "the sign-in key of the game tests";

// Installed for the lifetime of the object; answers every sign-in as the player declining unless
// told otherwise.
struct ScriptedSignIn {
    ScriptedSignIn() : provider(std::make_shared<Platform::FakeSignInProvider>(kSignInKey)) {
        SignInAccounts::SetProvider(provider);
    }
    ~ScriptedSignIn() { SignInAccounts::SetProvider(nullptr); }
    std::shared_ptr<Platform::FakeSignInProvider> provider;
};

template <typename State>
bool In(int scene) {
    auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager();
    return manager != nullptr && manager->_player->StateAs<State>() != nullptr &&
           Engine::Engine::Current().scenes().GetSceneByBuildIndex(scene) != nullptr;
}

inline bool InMainMenu() {
    return In<Model::PlayerStates::MainMenuState>(
        static_cast<int>(Constants::System::Scene::MainMenu));
}

inline bool InEpisodePlayer() {
    return In<Model::PlayerStates::EpisodePlayerState>(
        static_cast<int>(Constants::System::Scene::EpisodePlayer));
}

}  // namespace GameStart
