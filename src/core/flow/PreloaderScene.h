// The preloader (scene 1): turns a cold start into a ready game. Eleven tasks run one after
// another in a QueueTasksManager: the requests left from the last run, the account choice with
// the remote settings and the account's document, the newest season's posters, the record of
// downloaded content, the product-analytics log, the notification channel, the season previews,
// the cached gallery bundles and the posters of seasons 1 to 3. The bar fills as they finish and
// the loading line names the running one. Then, on a first launch, the games-service sign-in runs
// once; the main menu opens when the configured seasons' posters and a document are there.
//
// Trouble brings up the connection error screen: its arrival drops the run (its queue and
// routines, so a late answer to it drives nothing), and its dismissal starts a new run from the
// first task. A task that does not finish within taskTimeoutSeconds is trouble too.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/RoutineScope.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Signal.h"

class ATask;
class QueueTasksManager;

namespace Engine {
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Flow {

class PreloaderScene : public Engine::Component {
public:
    static constexpr float kDotsSeconds = 0.5f;
    static constexpr float kFirstSignInSeconds = 4.0f;

    PreloaderScene();
    ~PreloaderScene() override;

    Engine::Text* loadingText = nullptr;
    Engine::Text* dotsText = nullptr;
    Engine::Text* down_loadingText = nullptr;
    Engine::Text* down_dotsText = nullptr;
    Engine::Image* progressBar = nullptr;
    Engine::GameObject* firstLaunchAttentionText = nullptr;
    Engine::GameObject* downloadAssetHolder = nullptr;
    Engine::GameObject* loadingHolder = nullptr;
    Engine::Text* notice = nullptr;  // the launch's guest notice
    // A task running longer than this brings up the connection error screen.
    float taskTimeoutSeconds = 60.0f;

    // The run's tasks not finished yet; 0 between runs.
    int TasksCount() const;
    // Runs started so far (the first and every retry).
    int runs() const { return _runs; }

    // Whether the main menu should offer the social sign-in, from the platform's session count.
    static bool ShowFbFor(int sessionCount);

    using TaskList = std::vector<std::shared_ptr<ATask>>;
    // The eleven tasks of a run, in their order, for a configuration of `seasonsCount` seasons.
    static TaskList StartupTasks(int seasonsCount, const std::string& productLogKey);
    // Makes the tasks of the runs that follow (tests); none restores StartupTasks.
    static void SetTasksFactory(std::function<TaskList()> factory);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void RunStartup();
    void DropRun();
    void QueueTasks();
    Engine::Routine LoadingTextRoutine();
    Engine::Routine ProgressRoutine();
    // Updates the bar and the loading line; false (after reporting it) when the running task has
    // taken longer than taskTimeoutSeconds.
    bool ShowProgress(const void* runningTask, float& runningFor);
    Engine::Routine FirstSocialSignIn();
    void EnterMainMenu();
    // Where the launch asks the story to start (writers, tests): the player moves there and the
    // episode opens instead of the menu; a start that cannot be made is said on this screen,
    // which stays. False when nothing was asked.
    bool JumpIfAsked();
    // The name of the newest configured season's posters bundle when it is not loaded.
    static std::string MissingPosters();
    static std::function<TaskList()>& TasksFactory();

    std::unique_ptr<QueueTasksManager> _queueTaskManager;
    float _allTasksCount = 0.0f;
    Engine::RoutineScope _run;
    int _runs = 0;
    Engine::Signal<Engine::Scene&, Engine::LoadSceneMode>::Token _loadToken = 0;
    Engine::Signal<Engine::Scene&>::Token _unloadToken = 0;
};

}  // namespace Flow
