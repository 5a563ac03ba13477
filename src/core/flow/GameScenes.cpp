// The scenes of the game: the persistent "GameManager" scene first, whose application object opens
// the loading screen, where the start-up runs and then enters the episode player; stand-ins for
// the screens an episode can end into that are not built yet.
#include "core/flow/GameScenes.h"

#include <memory>

#include "backend/ServerObserver.h"
#include "core/base/SystemConstants.h"
#include "core/flow/App.h"
#include "core/flow/LaunchSettings.h"
#include "core/flow/LoadingScreen.h"
#include "core/flow/NotificationsManager.h"
#include "core/flow/StartupServices.h"
#include "core/flow/StartupUnbuiltScreen.h"
#include "core/player/PlayerManager.h"
#include "platform/engine/Engine.h"
#include "story/player/EpisodePlayerScene.h"

namespace Flow {

namespace {

constexpr const char* kGameManagerScene = "GameManager";

// The objects every later scene relies on, kept for the whole run by the App.
void BuildGameManager(const LaunchSettings& launch) {
    Engine::GameObject& object =
        Engine::Current().CreateObject(Constants::System::kGameManagerObject);
    object.AddComponent<StartupServices>().launch = launch;
    object.AddComponent<Managers::PlayerManager::PlayerManager>();
    object.AddComponent<NotificationsManager>();
    // Last: its Awake attaches the upload observer and keeps this object across loads.
    object.AddComponent<App>();
}

}  // namespace

std::string RegisterGameScenes(Engine::Engine& engine, const LaunchSettings& launch) {
    App::UploadObserverFactory() = [] { return std::make_unique<Observer::ServerObserver>(); };
    Engine::SceneManager& scenes = engine.scenes();
    scenes.Register(static_cast<int>(Constants::System::Scene::GameManager), kGameManagerScene,
                    [launch](Engine::Scene&) { BuildGameManager(launch); });
    scenes.Register(static_cast<int>(Constants::System::Scene::Preloader),
                    LoadingScreen::kSceneName, LoadingScreen::Build);
    Model::Scenes::EpisodePlayerScene::Register(scenes);
    StartupUnbuiltScreen::RegisterMissing(scenes);
    return kGameManagerScene;
}

}  // namespace Flow
