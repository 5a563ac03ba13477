// Opens the current episode from the screens that are not built yet (their "Go on"): downloads
// the episode's bundles on a loading screen (the progress bar follows), then enters the episode
// player. An episode the content server does not have yet ends the story for now, with a line
// saying so. A failed download brings up the connection error screen; its dismissal starts the
// download again in a new scope, which stops the attempt before, so that attempt's late callbacks
// complete nothing.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineScope.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"
#include "platform/engine/Task.h"

namespace Content {
class Bundle;
}

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Flow {

class EpisodeDownload : public Engine::Component {
public:
    enum class Step { Content, Entry };

    Engine::Text* status = nullptr;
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
    Engine::Task<bool> DownloadContent();
    // Downloads the current episode's bundles when the main manifest lists the episode; says
    // that the story so far has been told when it does not.
    Engine::Task<bool> DownloadEpisodeIfOut();
    Engine::Routine EnterEpisode();
    // False, saying so, when the launch asks to start in a build `episode` does not have.
    bool HasJumpBuild(const Content::Bundle& episode);

    void OnErrorScreenClosed();
    void Show(const std::string& text);
    // The bundle of the document's current episode.
    static std::string CurrentEpisodeBundle();
    // The current episode as a reader names it: "episode 4 of season 3".
    static std::string CurrentEpisodeTitle();

    Step _step = Step::Content;
    Engine::RoutineScope _attemptScope;
    std::string _episodeBundle;
    Engine::Signal<Engine::Scene&>::Token _unloadToken = 0;
};

}  // namespace Flow
