// Shows the connection error screen when the request queue reports trouble: the "InternetError"
// scene is loaded on top of the current one, once, however many notifications follow while it is
// up. Showing it stops the queue's routines, so nothing is sent while the player looks at it.
// Dismissing it (the scene unloads) lets the queue resume: requests that are still pending are
// sent again at once, rather than waiting on disk for the next start of the game.
//
// The preloader attaches one to GameCore::server() when it starts; whoever attaches it detaches it.
#pragma once

#include <functional>

#include "core/base/Observer.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"

namespace Observer {

class ErrorObserver : public IObserver {
public:
    ~ErrorObserver() override;

    // True while the error scene is up.
    bool _isLoaded = false;

    void Update(ISubject& subject, const std::function<void()>& callback) override;

private:
    void StopListening();

    Engine::Signal<Engine::Scene&>::Token _unloadToken = 0;
};

}  // namespace Observer
