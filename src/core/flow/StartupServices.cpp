// Wiring of the start-up services, and the local files saved on pause, focus loss and quit.
#include "core/flow/StartupServices.h"

#include "backend/AccountLoader.h"
#include "backend/AccountSecrets.h"
#include "backend/AuthorizingHttp.h"
#include "backend/ConfigurationManager.h"
#include "backend/InternetErrorScene.h"
#include "backend/NewInternetManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/WindowManager.h"
#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/InstallationId.h"
#include "platform/services/Preferences.h"
#include "platform/services/RemoteConfig.h"
#include "social/SignInAccounts.h"
#include "social/SocialAuth.h"

namespace Flow {

namespace {

constexpr const char* kRemoteConfigFile = "remote_config.json";

void Log(const std::string& text) {
    Dbg::Log("[Startup] :: " + text, Dbg::Cyan);
}

}  // namespace

StartupServices* StartupServices::FromGameManager() {
    Engine::GameObject* object = Engine::Current().Find(Constants::System::kGameManagerObject);
    return object != nullptr ? object->GetComponent<StartupServices>() : nullptr;
}

void StartupServices::Configure() {
    if (_configured) {
        return;
    }
    _configured = true;
    Engine::Engine& engine = Engine::Current();
    Engine::Engine* current = &engine;
    // User-document requests carry the account's secret; the secrets the server issues are kept
    // in the data directory.
    _secrets = std::make_shared<AccountSecrets>(AccountSecrets::DefaultFile());
    _http = std::make_shared<AuthorizingHttp>(
        std::make_shared<Platform::CurlHttp>(
            [current](std::function<void()> work) { current->Post(std::move(work)); }),
        _secrets);
    GameCore::server().SetHttp(_http.get());
    GameCore::config().SetRemoteConfig(std::make_unique<Platform::RemoteConfig>(
        _http, launch.serverUrl, Platform::DataDirectory::Root() / kRemoteConfigFile));
    // A failed queued request opens the error window; trouble of any kind brings up the
    // connection error screen with its retry.
    GameCore::windowManager().SetTemplates({ErrorWindow::MakePrefab()});
    if (!engine.scenes().IsRegistered(Constants::System::kInternetErrorScene)) {
        InternetErrorScene::Register(engine.scenes());
    }
    GameCore::server().Attach(&_errorObserver);
    // The platform's analytics counts the sessions of this device (the main menu's sign-in offer
    // reads the count).
    Platform::AnalyticsLog::BeginSession();
    // Sign-outs return to the guest id; the sandbox sign-in signs with the launch's key; the
    // account loading writes the platform of the account in use.
    SignInAccounts::SetGuestId(launch.guestId);
    SignInAccounts::SetSandboxKey(launch.signInKey);
    AccountLoader::Device().socialPlatform = [] {
        return GameCore::social().currentSocialPlatform;
    };
    Log("services configured for " + launch.serverUrl + " in " +
        Platform::DataDirectory::Root().string());
}

void StartupServices::OnDestroy() {
    NewInternetManager* server = NewInternetManager::Peek();
    if (server == nullptr || !_configured) {
        return;
    }
    server->Detach(&_errorObserver);
    // The client goes with this object; the queue must not keep a pointer to it.
    server->SetHttp(nullptr);
}

void StartupServices::SavePreferences() {
    const Platform::FileStatus saved = Platform::Preferences::Shared().Save();
    if (!saved.ok) {
        Dbg::Log("[Startup] :: the preferences could not be written (" + saved.error +
                     "); kept for the next save",
                 Dbg::Red);
    }
}

void StartupServices::SaveLocalFiles() const {
    SavePreferences();
    if (!launch.guestId.empty() && !Platform::InstallationId::RestoreMissing(launch.guestId)) {
        Dbg::Log("[Startup] :: the guest id could not be written again", Dbg::Red);
    }
    if (_secrets && !_secrets->RestoreMissing().ok) {
        Dbg::Log("[Startup] :: the account secrets could not be written again", Dbg::Red);
    }
}

void StartupServices::OnApplicationPause(bool paused) {
    if (paused) {
        SaveLocalFiles();
    }
}

void StartupServices::OnApplicationFocus(bool focused) {
    if (!focused) {
        SaveLocalFiles();
    }
}

void StartupServices::OnApplicationQuit() {
    SaveLocalFiles();
}

}  // namespace Flow
