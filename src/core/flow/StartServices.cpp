/*
 * Creates the long-lived services by asking each singleton for its instance, from a scene-load
 * listener that removes itself before it calls Create.
 */
#include "core/flow/StartServices.h"

#include <memory>

#include "analytics/AnalyticsManager.h"
#include "backend/NewInternetManager.h"
#include "core/base/EnumUtils.h"
#include "data/TimeManager.h"
#include "economy/AdsManager.h"
#include "economy/IapManager.h"
#include "platform/engine/Engine.h"
#include "social/FacebookManager.h"
#include "social/InitAppleAuth.h"

void StartServices::Create() {
    AnalyticsManager::Get();
    FacebookManager::Get();
    InitAppleAuth::Get();
    NewInternetManager::Get();
    TimeManager::Get();
    EnumUtils::Get();
    // Ads load and the store delivers orders left from an earlier run from the start.
    AdsManager::Get();
    IapManager::Get();
}

void StartServices::InstallHook(Engine::Engine& engine) {
    auto& loaded = engine.scenes().sceneLoaded;
    // The listener needs its own token to unsubscribe, but Add returns it only after the listener
    // has been built; the shared pointer lets the lambda read the value stored later.
    auto token = std::make_shared<Engine::Signal<Engine::Scene&, Engine::LoadSceneMode>::Token>();
    *token = loaded.Add([&loaded, token](Engine::Scene&, Engine::LoadSceneMode) {
        loaded.Remove(*token);
        Create();
    });
}
