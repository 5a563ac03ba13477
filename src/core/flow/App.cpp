/*
 * Drives start-up and saving from the engine's component callbacks. Awake attaches the observer
 * made by the factory and starts a routine that polls the social SDK, then loads the preloader.
 * Pause, loss of focus and quitting all go through SaveEverything. The factory has to be set
 * before Awake, the one place that calls it.
 */
#include "core/flow/App.h"

#include <chrono>

#include "backend/NewInternetManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/NotificationsManager.h"
#include "core/flow/StartServices.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"
#include "platform/services/LocalNotifications.h"
#include "social/FacebookManager.h"

// The function-local static is built on the first call, so the factory can be set before any App
// exists.
std::function<std::unique_ptr<Observer::IObserver>()>& App::UploadObserverFactory() {
    static std::function<std::unique_ptr<Observer::IObserver>()> factory;
    return factory;
}

void App::Awake() {
    Engine::Engine& engine = Engine::Current();
    engine.SetTargetFrameRate(kTargetFrameRate);
    engine.DontDestroyOnLoad(gameObject());
    if (ui != nullptr) {
        engine.DontDestroyOnLoad(*ui);
    }
    if (UploadObserverFactory()) {
        // PlayerInfo receives a raw pointer while this object keeps the ownership, so OnDestroy
        // has to detach the observer before the member is destroyed.
        _uploadObserver = UploadObserverFactory()();
        GameCore::playerInfo().Attach(_uploadObserver.get());
    }
    // The App wakes while the first scene loads, so the services that must exist from the start
    // are created as soon as that load is complete.
    StartServices::InstallHook(engine);
    StartCoroutine(WaitForSocialSdk());
}

void App::OnDestroy() {
    if (_uploadObserver) {
        GameCore::playerInfo().Detach(_uploadObserver.get());
    }
}

Engine::Routine App::WaitForSocialSdk() {
    while (!GameCore::fb().IsInitialized()) {
        co_await Engine::NextFrame{};
    }
    // Single mode replaces the loaded scenes, which is why Awake first marked this object and the
    // interface root to be kept.
    Engine::Current().scenes().LoadScene(static_cast<int>(Constants::System::Scene::Preloader),
                                         Engine::LoadSceneMode::Single);
}

void App::SaveEverything() {
    // Notify comes first, so that any request its observers queue during the call is already
    // pending when SavingRequests runs.
    GameCore::playerInfo().Notify();
    GameCore::server().SavingRequests();
}

void App::OnApplicationPause(bool paused) {
    if (paused) {
        SaveEverything();
    }
}

void App::OnApplicationFocus(bool focused) {
    if (!focused) {
        SaveEverything();
    }
}

void App::OnApplicationQuit() {
    SaveEverything();
    ScheduleTicketsReminderIfOut();
}

void App::ScheduleTicketsReminderIfOut() {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    // Without a document the ticket count is unknown; a reminder could be wrong, so none is set.
    if (storage == nullptr || storage->tickets.Value() != 0) {
        return;
    }
    Engine::GameObject* gameManager = Engine::Current().Find(Constants::System::kGameManagerObject);
    NotificationsManager* notif =
        gameManager != nullptr ? gameManager->GetComponent<NotificationsManager>() : nullptr;
    if (notif == nullptr) {
        Dbg::Log("[App] :: OnApplicationQuit :: no NotificationsManager on \"GameManager\"",
                 Dbg::Red);
        return;
    }
    // The four hours are counted from the notification service's own clock: quitting at 20:00 with
    // 0 tickets asks for a reminder at 00:00.
    notif->TicketsNotif(Platform::LocalNotifications::Shared().Now() + std::chrono::hours(4));
}
