/*
 * Hands out the game's services from one place: each accessor forwards to the singleton Get() of
 * the service, so no instance is owned here. The local save manager is the exception in shape,
 * being a field of its host singleton. At start-up a one-shot scene hook touches six services, so
 * that they exist before game code first asks for them.
 */
#include "core/GameCore.h"

#include <memory>

#include "analytics/AnalyticsManager.h"
#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "backend/TimeManager.h"
#include "content/DownloadedContentManager.h"
#include "content/NewBundlesManager.h"
#include "core/CoroutineManager.h"
#include "core/EnumUtils.h"
#include "core/EventsManager.h"
#include "core/LocalSaveManagerHost.h"
#include "core/TransitionManager.h"
#include "core/UtilsManager.h"
#include "core/WindowManager.h"
#include "core/YieldsManager.h"
#include "data/PlayerInfo.h"
#include "economy/AdsManager.h"
#include "economy/SpecialDealManager.h"
#include "menus/AchievmentManager.h"
#include "platform/engine/Engine.h"
#include "social/FacebookManager.h"
#include "social/InitAppleAuth.h"
#include "social/SocialAuth.h"

WindowManager& GameCore::windowManager() {
    // Named through the template: the window manager has window getters of its own called Get.
    return ASingletonMonoConcrete<WindowManager>::Get();
}
SpecialDealManager& GameCore::specialDealManager() {
    return SpecialDealManager::Get();
}
EventsManager& GameCore::events() {
    return EventsManager::Get();
}
UtilsManager& GameCore::utils() {
    return UtilsManager::Get();
}
SocialAuth& GameCore::social() {
    return SocialAuth::Get();
}
FacebookManager& GameCore::fb() {
    return FacebookManager::Get();
}
InitAppleAuth& GameCore::apple() {
    return InitAppleAuth::Get();
}
AdsManager& GameCore::ads() {
    return AdsManager::Get();
}
AchievmentManager& GameCore::achievments() {
    return AchievmentManager::Get();
}
YieldsManager& GameCore::yields() {
    return YieldsManager::Get();
}
AnalyticsManager& GameCore::analytics() {
    return AnalyticsManager::Get();
}
TransitionManager& GameCore::transition() {
    return TransitionManager::Get();
}
ConfigurationManager& GameCore::config() {
    return ConfigurationManager::Get();
}
PlayerInfo& GameCore::playerInfo() {
    return PlayerInfo::Get();
}
NewInternetManager& GameCore::server() {
    return NewInternetManager::Get();
}
NewBundlesManager& GameCore::bundles() {
    return NewBundlesManager::Get();
}
CoroutineManager& GameCore::coroutines() {
    return CoroutineManager::Get();
}
LocalSaveManager& GameCore::localSaveManager() {
    return LocalSaveManagerHost::Get().files;
}
DownloadedContentManager& GameCore::loadedContentManager() {
    return DownloadedContentManager::Get();
}

// The returned references are dropped on purpose; the calls matter for Get() finding or creating
// each instance. A component singleton searches the loaded scenes before it creates an object, so
// running after the scene load lets it adopt one placed there.
void GameCore::OnFirstSceneLoaded() {
    AnalyticsManager::Get();
    FacebookManager::Get();
    InitAppleAuth::Get();
    NewInternetManager::Get();
    TimeManager::Get();
    EnumUtils::Get();
}

void GameCore::InstallStartHook(Engine::Engine& engine) {
    auto& loaded = engine.scenes().sceneLoaded;
    // Add() returns the token only after the handler has been built, so the handler holds a shared
    // slot that is filled in afterwards.
    auto token = std::make_shared<Engine::Signal<Engine::Scene&, Engine::LoadSceneMode>::Token>();
    *token = loaded.Add([&loaded, token](Engine::Scene&, Engine::LoadSceneMode) {
        // Unsubscribes first, so that a later scene load, even one started by these services, does
        // not run the start-up again. Nothing after this line uses the captures.
        loaded.Remove(*token);
        OnFirstSceneLoaded();
    });
}
