// The scenes of the game: the persistent "GameManager" scene first, whose application object opens
// the loading screen, where the start-up runs and then enters the episode player; the main menu,
// where an episode ends; stand-ins for the other screens an episode can end into that are not
// built yet. The "GameManager" object also holds
// the analytics: the event sender of the analytics hub and the product-analytics log, both
// written to their files in the data directory (see Platform::AnalyticsLog).
#include "core/flow/GameScenes.h"

#include <memory>

#include "analytics/EventAnalyticsSender.h"
#include "analytics/ProductLogManager.h"
#include "backend/ServerObserver.h"
#include "core/base/Dbg.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "core/base/GameEvents.h"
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
#include "platform/engine/Engine.h"
#include "story/player/EpisodePlayerScene.h"

namespace Flow {

namespace {

constexpr const char* kGameManagerScene = "GameManager";
// The product-analytics log service's key; the local log only needs one to count as started.
constexpr const char* kProductLogApiKey = "5f3c9a1e7b2d4c6f8a0e1b3d5c7f9a2e";

// Starts the product-analytics log of the ProductLogManager beside it once the account is loaded
// (the login notice that ends the account step of the start-up): the log's user is the
// document's id, a first launch on this device is recorded, and the session start is written.
class ProductLogStart : public Engine::Component {
protected:
    void Awake() override { GameCore::events().Subscribe(Handler(), /*unsubscribe=*/true); }
    void OnDestroy() override { GameCore::events().Unsubscribe(Handler()); }

private:
    EventHandler<GameEvents::Login::Success> Handler() {
        return EventHandler<GameEvents::Login::Success>::Bind<&ProductLogStart::OnLogin>(*this);
    }

    void OnLogin(const GameEvents::Login::Success&) {
        auto* productLog = gameObject().GetComponent<ProductLogManager>();
        const NewStorage* storage = GameCore::playerInfo().Storage.get();
        if (productLog == nullptr || storage == nullptr) {
            return;
        }
        Dbg::Log("[ProductLogStart] :: OnLogin :: Started", Dbg::Yellow);
        productLog->Init(storage->id.Value().value_or(""), kProductLogApiKey);
        productLog->SetStartDate();
        productLog->Log("Session start");
        Dbg::Log("[ProductLogStart] :: OnLogin :: Finished", Dbg::Green);
    }
};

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
    object.AddComponent<ProductLogStart>();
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
    Customisation::CharacterBuilderScene::Register(scenes);
    Customisation::CharacterChangerScene::Register(scenes);
    Menus::MainMenuScene::Register(scenes);
    Model::Scenes::DressingUpScene::Register(scenes);
    Model::Scenes::GlobalScreenScene::Register(scenes);
    StartupUnbuiltScreen::RegisterMissing(scenes);
    return kGameManagerScene;
}

}  // namespace Flow
