/*
 * Puts the error scene up on a notification and resumes the request queue once it is gone. Update
 * raises _isLoaded, stops the server's routines, loads the scene and subscribes to unloads; the
 * subscribed handler undoes this.
 */
#include "backend/ErrorObserver.h"

#include "backend/NewInternetManager.h"
#include "core/base/Dbg.h"
#include "core/base/SystemConstants.h"
#include "platform/engine/Engine.h"

namespace Observer {

ErrorObserver::~ErrorObserver() {
    StopListening();
}

void ErrorObserver::StopListening() {
    // Without a current engine there is no signal to remove the handler from, so only the token is
    // forgotten.
    if (_unloadToken == 0 || !Engine::Engine::HasCurrent()) {
        _unloadToken = 0;
        return;
    }
    Engine::Current().scenes().sceneUnloaded.Remove(_unloadToken);
    _unloadToken = 0;
}

void ErrorObserver::Update(ISubject& subject, const std::function<void()>& callback) {
    if (_isLoaded) {
        return;
    }
    Dbg::Log("InternetManager show pop-up error window");
    _isLoaded = true;
    if (NewInternetManager* server = NewInternetManager::Peek()) {
        server->StopAllCoroutines();
    }
    Engine::SceneManager& scenes = Engine::Current().scenes();
    scenes.LoadScene(Constants::System::kInternetErrorScene, Engine::LoadSceneMode::Additive);
    StopListening();
    _unloadToken = scenes.sceneUnloaded.Add([this](Engine::Scene& scene) {
        if (scene.name != Constants::System::kInternetErrorScene) {
            return;
        }
        Dbg::Log("InternetManager close pop-up error window");
        StopListening();
        // Cleared before ResumeProcessing, so that a failure reported during the resumed work can
        // show the scene again.
        _isLoaded = false;
        if (NewInternetManager* server = NewInternetManager::Peek()) {
            server->ResumeProcessing();
        }
    });
}

}  // namespace Observer
