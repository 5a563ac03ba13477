// The game's start, step by step, on the loading screen: wire the services, deliver the requests
// an earlier run left on disk, fetch the remote settings, load the guest account, download the
// current episode's bundles (the progress bar follows), then enter the episode player. An episode
// the content server does not have yet ends the story for now, with a line saying so.
//
// A step that fails brings up the connection error screen and stops. When the player dismisses
// it, a step that does not resume by itself starts again: the request queue resends its own
// pending requests, so the step is restarted only when the queue holds none. Nothing done by an
// earlier step is redone.
//
// The steps run in one routine, each awaiting its service's callback. A restart runs them in a
// new scope, which stops the attempt before; that attempt's late callbacks complete nothing.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineScope.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Task.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Content {
class Bundle;
}

namespace Flow {

class StartupServices;

class StartupSequence : public Engine::Component {
public:
    enum class Step { Services, PendingRequests, Settings, Account, Content, Entry };

    Engine::Text* status = nullptr;
    Engine::Text* notice = nullptr;  // shows the launch's guest notice
    Engine::Image* progress = nullptr;

    Step step() const { return _step; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // Starts a new attempt from `step`; the attempt before stops.
    void Run(Step step);
    // The steps from `step` on, in the order of Step, until one does not go on.
    Engine::Routine RunFrom(Step step);
    // Runs `step` to its end; true when the next step follows (false: the story so far is told,
    // or the game cannot start).
    Engine::Task<bool> RunStep(Step step);
    bool ConfigureServices();
    Engine::Routine LoadPendingRequests();
    Engine::Routine FetchSettings();
    Engine::Routine LoadAccount();
    // Moves the loaded player to where the launch asks the story to start, if it asks.
    void JumpIfAsked();
    // False, saying so, when the launch asks for a build `episode` does not have.
    bool HasJumpBuild(const Content::Bundle& episode);
    Engine::Task<bool> DownloadContent();
    // Downloads the current episode's bundles when the main manifest lists the episode; says
    // that the story so far has been told when it does not.
    Engine::Task<bool> DownloadEpisodeIfOut();
    Engine::Routine EnterEpisode();

    void OnErrorScreenClosed();
    void Show(const std::string& text);
    // The bundle of the document's current episode.
    static std::string CurrentEpisodeBundle();
    // The current episode as a reader names it: "episode 4 of season 3".
    static std::string CurrentEpisodeTitle();

    Step _step = Step::Services;
    Engine::RoutineScope _attemptScope;
    std::string _guestId;
    std::string _episodeBundle;
    Engine::Signal<Engine::Scene&>::Token _unloadToken = 0;
};

}  // namespace Flow
