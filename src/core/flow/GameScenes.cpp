// The scenes of the game: the persistent "GameManager" scene first, whose application object opens
// the preloader, where the start-up runs and then enters the main menu; the episode download the
// stand-ins open; stand-ins for the screens that are not built yet. The "GameManager" object also
// holds
// the analytics: the event sender of the analytics hub and the product-analytics log, both
// written to their files in the data directory (see Platform::AnalyticsLog).
#include "core/flow/GameScenes.h"

#include <memory>

#include "analytics/EventAnalyticsSender.h"
#include "analytics/ProductLogManager.h"
#include "backend/ServerObserver.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/App.h"
#include "core/flow/LaunchSettings.h"
#include "core/flow/LoadingScreen.h"
#include "core/flow/NotificationsManager.h"
#include "core/flow/StartupServices.h"
#include "core/flow/StartupUnbuiltScreen.h"
#include "core/player/PlayerManager.h"
#include "customisation/CharacterBuilderScene.h"
#include "customisation/CharacterChangerScene.h"
#include "customisation/DressingUpScene.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "menus/GlobalScreenScene.h"
#include "menus/mainmenu/MainMenuScene.h"
#include "menus/signin/SocialSignInSettings.h"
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
    // Registers with the analytics hub and learns the user id from the login notice.
    object.AddComponent<EventAnalyticsSender>();
    object.AddComponent<ProductLogManager>();
    // Last: its Awake attaches the upload observer and keeps this object across loads.
    object.AddComponent<App>();
}

}  // namespace

std::string RegisterGameScenes(Engine::Engine& engine, const LaunchSettings& launch) {
    App::UploadObserverFactory() = [] { return std::make_unique<Observer::ServerObserver>(); };
    // The settings window's sign-in buttons drive the sign-in services.
    static SocialSignInSettings signInSettings;
    SignInSettings::SetCurrent(&signInSettings);
    Engine::SceneManager& scenes = engine.scenes();
    scenes.Register(static_cast<int>(Constants::System::Scene::GameManager), kGameManagerScene,
                    [launch](Engine::Scene&) { BuildGameManager(launch); });
    scenes.Register(static_cast<int>(Constants::System::Scene::Preloader),
                    LoadingScreen::kSceneName, LoadingScreen::Build);
    scenes.Register(LoadingScreen::kEpisodeBuildIndex, LoadingScreen::kEpisodeSceneName,
                    LoadingScreen::BuildEpisodeDownload);
    Model::Scenes::EpisodePlayerScene::Register(scenes);
    Customisation::CharacterBuilderScene::Register(scenes);
    Customisation::CharacterChangerScene::Register(scenes);
    Menus::MainMenuScene::Register(scenes);
    Model::Scenes::DressingUpScene::Register(scenes);
    Model::Scenes::GlobalScreenScene::Register(scenes);
    StartupUnbuiltScreen::RegisterMissing(scenes);
    return kGameManagerScene;
}

}  // namespace Flow
