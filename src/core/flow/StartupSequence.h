// The game's start, step by step, on the loading screen: wire the services, deliver the requests
// an earlier run left on disk, fetch the remote settings, load the guest account, download the
// current episode's bundles (the progress bar follows), then enter the episode player. An episode
// the content server does not have yet ends the story for now, with a line saying so.
//
// A step that fails brings up the connection error screen and stops. When the player dismisses
// it, a step that does not resume by itself starts again: the request queue resends its own
// pending requests, so the step is restarted only when the queue holds none. Nothing done by an
// earlier step is redone.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Flow {

class StartupServices;

class StartupSequence : public Engine::Component {
public:
    enum class Step { Services, PendingRequests, Settings, Account, Content, Entry };

    Engine::Text* status = nullptr;
    Engine::Image* progress = nullptr;

    Step step() const { return _step; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Makes `step` current and starts it; callbacks of an earlier attempt are then ignored.
    void Run(Step step);
    // A callback for the current attempt: moves on to `next` unless the attempt was replaced.
    std::function<void()> Then(Step next);
    void ConfigureServices();
    void LoadPendingRequests();
    void FetchSettings();
    void LoadAccount();
    void DownloadContent();
    // Downloads the current episode's bundles when the main manifest lists the episode; says
    // that the story so far has been told when it does not.
    void DownloadEpisodeIfOut();
    Engine::Routine EnterEpisode();

    void OnErrorScreenClosed();
    void Show(const std::string& text);
    // The bundle of the document's current episode.
    static std::string CurrentEpisodeBundle();

    Step _step = Step::Services;
    std::uint64_t _attempt = 0;
    std::string _guestId;
    std::string _episodeBundle;
    Engine::Signal<Engine::Scene&>::Token _unloadToken = 0;
};

}  // namespace Flow
