// The services the start-up needs for the whole run, on the persistent "GameManager" object: the
// game's one HTTP client (shared by the request queue and the remote configuration; it sends each
// user-document request with its account's secret and keeps the secrets issued), the remote
// configuration addressed at the backend, the connection error screen watching the request queue,
// and the preferences written whenever the game goes to the background or quits, with the guest
// id's copies written again if they have gone (the App next to it uploads the document and writes
// the pending requests at the same moments).
#pragma once

#include <memory>

#include "backend/ErrorObserver.h"
#include "core/flow/LaunchSettings.h"
#include "platform/engine/Component.h"

class AccountSecrets;

namespace Platform {
class IHttp;
}

namespace Flow {

class StartupServices : public Engine::Component {
public:
    // What the game was started with; set when the object is placed.
    LaunchSettings launch;

    // Wires the services to the backend of `launch`; later calls do nothing. The data directory
    // must already be set.
    void Configure();

    // The StartupServices of the "GameManager" object, or nullptr when there is none.
    static StartupServices* FromGameManager();

protected:
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    static void SavePreferences();
    // The preferences, and the guest id's copies when they have gone with the data directory.
    void SaveLocalFiles() const;

    std::shared_ptr<Platform::IHttp> _http;
    std::shared_ptr<AccountSecrets> _secrets;
    Observer::ErrorObserver _errorObserver;
    bool _configured = false;
};

}  // namespace Flow
