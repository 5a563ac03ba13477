// The application object, on the "GameManager" object of the first scene. When created it sets
// the frame rate, keeps itself and the user-interface root for the whole run, attaches the upload
// observer to the player's document, has the start services created once the first scene has
// loaded, and waits (one check per frame) for the social SDK before it loads the preloader. Going
// to the background, losing focus and quitting upload the document and write the pending requests
// to disk; quitting without tickets also schedules a reminder for when they are back.
#pragma once

#include <functional>
#include <memory>

#include "core/base/Observer.h"
#include "platform/engine/Component.h"

class App : public Engine::Component {
public:
    static constexpr int kTargetFrameRate = 60;

    // The persistent user-interface root, set in the scene.
    Engine::GameObject* ui = nullptr;

    // Makes the observer that uploads the player's document on every PlayerInfo::Notify. Set by
    // the backend layer; without it no observer is attached.
    static std::function<std::unique_ptr<Observer::IObserver>()>& UploadObserverFactory();

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    Engine::Routine WaitForSocialSdk();
    // Uploads the document and writes the pending requests to disk.
    static void SaveEverything();
    static void ScheduleTicketsReminderIfOut();

    std::unique_ptr<Observer::IObserver> _uploadObserver;
};
