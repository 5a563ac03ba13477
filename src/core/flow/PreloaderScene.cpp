// The preloader's runs, progress and hand-over to the main menu; see PreloaderScene.h.
#include "core/flow/PreloaderScene.h"

#include <string>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "backend/NewInternetManager.h"
#include "backend/SeasonConfig.h"
#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/LoadingScreen.h"
#include "core/flow/SocialAccInitTask.h"
#include "core/flow/StartupServices.h"
#include "core/flow/StartupTasks.h"
#include "core/flow/StoryJump.h"
#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "core/tasks/ATask.h"
#include "core/tasks/QueueTasksManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/PreferenceKeys.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/Preferences.h"
#include "social/FacebookManager.h"
#include "social/SignInAccounts.h"
#include "social/SignInCallbacks.h"
#include "social/SocialAuth.h"

namespace Flow {

namespace {

using Constants::System::kInternetErrorScene;

void Log(const std::string& text, const Engine::Color& color) {
    Dbg::Log("[PreloaderScene] :: " + text, color);
}

}  // namespace

PreloaderScene::PreloaderScene() = default;
PreloaderScene::~PreloaderScene() = default;

int PreloaderScene::TasksCount() const {
    return _queueTaskManager ? _queueTaskManager->TasksCount() : 0;
}

// Sessions 2, 5, 10 and 20 qualify, and above 20 each multiple of five. Session 20 is settled by
// the list, since the first test wants more than 20; 21 to 24 give false and 25 gives true.
bool PreloaderScene::ShowFbFor(int sessionCount) {
    if (sessionCount > 20) {
        return sessionCount % 5 == 0;
    }
    return sessionCount == 2 || sessionCount == 5 || sessionCount == 10 || sessionCount == 20;
}

void PreloaderScene::Start() {
    Engine::Engine& engine = Engine::Current();
    engine.SetTargetFrameRate(60);
    if (downloadAssetHolder != nullptr) {
        downloadAssetHolder->SetActive(false);
    }
    if (loadingHolder != nullptr) {
        loadingHolder->SetActive(true);
    }
    StartupServices* services = StartupServices::FromGameManager();
    if (services == nullptr) {
        Log("Start :: no StartupServices on \"GameManager\": the game cannot start", Dbg::Red);
        if (loadingText != nullptr) {
            loadingText->SetText("The game could not start.");
        }
        return;
    }
    // Wires the request queue, its error observer and the sign-in services (once per process).
    services->Configure();
    if (notice != nullptr) {
        notice->SetText(services->launch.guestNotice);
    }
    // Both listeners are in place before the first RunStartup, because a task that fails at once
    // can bring up the error scene during that call. The lambdas hold `this`, which is why the
    // tokens are kept for OnDestroy.
    _loadToken =
        engine.scenes().sceneLoaded.Add([this](Engine::Scene& scene, Engine::LoadSceneMode) {
            if (scene.name == kInternetErrorScene) {
                DropRun();
            }
        });
    _unloadToken = engine.scenes().sceneUnloaded.Add([this](Engine::Scene& scene) {
        if (scene.name == kInternetErrorScene) {
            RunStartup();
        }
    });
    RunStartup();
}

// Ends the run before looking for the engine, so its routines and queue go even when no engine is
// current. A token of 0 stands for a listener that was not added, as when Start left early.
void PreloaderScene::OnDestroy() {
    DropRun();
    if (!Engine::Engine::HasCurrent()) {
        return;
    }
    Engine::SceneManager& scenes = Engine::Current().scenes();
    if (_loadToken != 0) {
        scenes.sceneLoaded.Remove(_loadToken);
    }
    if (_unloadToken != 0) {
        scenes.sceneUnloaded.Remove(_unloadToken);
    }
    _loadToken = _unloadToken = 0;
}

// Cancels the routines before the queue is freed, since ProgressRoutine and ShowProgress read the
// manager. Afterwards TasksCount gives 0.
void PreloaderScene::DropRun() {
    // The queue goes with its manager: a task of this run that finishes later starts nothing.
    _run.Cancel();
    _queueTaskManager.reset();
}

// Eight fixed tasks and three from the loop make the eleven. The loop covers seasons 1 to 3
// whatever `seasonsCount` is; the count goes only to PostersBySeasonTask.
PreloaderScene::TaskList PreloaderScene::StartupTasks(int seasonsCount,
                                                      const std::string& productLogKey) {
    TaskList tasks = {
        std::make_shared<LocalSavesTask>(),
        std::make_shared<SocialAccInitTask>(),
        std::make_shared<PostersBySeasonTask>(seasonsCount),
        std::make_shared<LoadedContentTask>(),
        std::make_shared<ProductLogTask>(productLogKey),
        std::make_shared<NotificationsTask>(),
        std::make_shared<SeasonPosters>(),
        std::make_shared<AchievementsByCacheTask>(),
    };
    for (int season = 1; season <= 3; ++season) {
        tasks.push_back(std::make_shared<PostersBySeasonAndCacheTask>(season));
    }
    return tasks;
}

// Built on first use and shared by all instances, so a factory set before the scene exists is
// found by its first run.
std::function<PreloaderScene::TaskList()>& PreloaderScene::TasksFactory() {
    static std::function<TaskList()> factory;
    return factory;
}

void PreloaderScene::SetTasksFactory(std::function<TaskList()> factory) {
    TasksFactory() = std::move(factory);
}

// Fills the queue of the current run, so RunStartup must have created the manager and raised
// `_runs` first. A factory that is set replaces the whole list; without StartupServices the
// standard list gets an empty log key.
void PreloaderScene::QueueTasks() {
    TaskList tasks;
    if (TasksFactory()) {
        tasks = TasksFactory()();
    } else {
        StartupServices* services = StartupServices::FromGameManager();
        tasks = StartupTasks(GameCore::config().GameDataConfig().SeasonsCount(),
                             services != nullptr ? services->launch.productLogKey : "");
    }
    for (size_t i = 0; i < tasks.size(); ++i) {
        // The listener captures copies, not the task or the scene, so its line stays right for the
        // run it was made in. In run 2 the first of eleven tasks logs "run 2 :: task 1 of 11
        // started" and its loading text.
        tasks[i]->OnStart.push_back(
            [run = _runs, place = i + 1, count = tasks.size(), text = tasks[i]->LoadingText()] {
                Dbg::Log("[PreloaderScene] :: run " + std::to_string(run) + " :: task " +
                             std::to_string(place) + " of " + std::to_string(count) +
                             " started: " + text,
                         Dbg::Cyan);
            });
        _queueTaskManager->AddTask(std::move(tasks[i]));
    }
}

// Drops what is left of an earlier run before building the next. The total is taken after
// QueueTasks and before processing starts, because ShowProgress measures against the full number
// of tasks.
void PreloaderScene::RunStartup() {
    DropRun();
    ++_runs;
    _run = Engine::RoutineScope(*this);
    _queueTaskManager = std::make_unique<QueueTasksManager>();
    QueueTasks();
    _allTasksCount = static_cast<float>(_queueTaskManager->TasksCount());
    Log("RunStartup :: run " + std::to_string(_runs) + " of " +
            std::to_string(_queueTaskManager->TasksCount()) + " tasks",
        Dbg::Yellow);
    // The routines first: a task that fails at once brings up the error screen, which stops them.
    _run.Start(LoadingTextRoutine());
    _run.Start(ProgressRoutine());
    // DropRun empties this pointer, so processing starts only if the run still stands once its
    // routines have been started.
    if (_queueTaskManager) {
        _queueTaskManager->StartProcessing({});
    }
    if (firstLaunchAttentionText != nullptr) {
        firstLaunchAttentionText->SetActive(
            !PreferenceKeys::IsFirstLaunchRecorded(Platform::Preferences::Shared()));
    }
}

// Adds a dot every half second, from none to three and back to none, so one round takes 4 x 0.5 =
// 2 s. The loop has no end of its own and runs until the run's scope is cancelled.
Engine::Routine PreloaderScene::LoadingTextRoutine() {
    while (true) {
        const bool loading = loadingHolder == nullptr || loadingHolder->activeSelf();
        Engine::Text* dots = loading ? dotsText : down_dotsText;
        const Engine::Text* line = loading ? loadingText : down_loadingText;
        if (dots != nullptr) {
            const std::string& text = dots->text();
            dots->SetText(text.find("...") != std::string::npos ? "" : text + ".");
            if (line != nullptr) {
                dots->SetFontSize(line->fontSize());
            }
        }
        co_await Engine::WaitForSeconds{kDotsSeconds};
    }
}

bool PreloaderScene::ShowProgress(const void* runningTask, float& runningFor) {
    const int remaining = _queueTaskManager->TasksCount();
    if (progressBar != nullptr) {
        // With one added to the total, the bar is not full while a task remains: for eleven tasks
        // it goes from 1 - 11/12, about 0.08, to 1 - 1/12, about 0.92, during the last. The
        // factors 100 and 0.01 cancel out.
        progressBar->fillAmount =
            (1.0f - static_cast<float>(remaining) / (_allTasksCount + 1.0f)) * 100.0f * 0.01f;
    }
    const ATask* running = _queueTaskManager->Running();
    if (loadingText != nullptr && running != nullptr) {
        loadingText->SetText(running->LoadingText());
    }
    // Time adds up only while the running task is the one passed in from the frame before; a
    // change sets it back to 0. Null counts as a task here, so a queue that holds tasks but runs
    // none reaches the limit too, and the log then shows an empty name. A time equal to the limit
    // still passes.
    runningFor = running == runningTask ? runningFor + Engine::Current().deltaTime() : 0.0f;
    if (runningFor <= taskTimeoutSeconds) {
        return true;
    }
    Log("ProgressRoutine :: \"" + (running ? running->LoadingText() : std::string()) +
            "\" did not finish in " + std::to_string(static_cast<int>(taskTimeoutSeconds)) + " s",
        Dbg::Red);
    GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
    return false;
}

// Polls the queue once a frame, then leads on to the sign-in and the menu. A timeout leaves
// through co_return, so neither of them follows.
Engine::Routine PreloaderScene::ProgressRoutine() {
    const void* runningTask = nullptr;
    float runningFor = 0.0f;
    while (_queueTaskManager && _queueTaskManager->TasksCount() > 0) {
        // Read before ShowProgress and remembered after it, so the next frame compares against the
        // task this frame began with.
        const void* before = _queueTaskManager->Running();
        if (!ShowProgress(runningTask, runningFor)) {
            co_return;
        }
        runningTask = before;
        co_await Engine::NextFrame{};
    }
    SocialAuth& social = GameCore::social();
    // A start that jumps into a scene (a writer's) goes there without the sign-in offer.
    const StartupServices* services = StartupServices::FromGameManager();
    const bool jumps = services != nullptr && services->launch.jump.has_value();
    if (!social.IsSocialAccTried() && !social.IsSocialAccCreated() && !jumps) {
        co_await FirstSocialSignIn();
    }
    EnterMainMenu();
}

namespace {

// Listens for the end of a sign-in for as long as it lives: a dropped run takes its listeners
// with it.
class SignInEnd {
public:
    // The lambdas capture `this`, so a copy would leave them pointing at the first object; hence
    // the deleted copies. `ended` is declared ahead of the tokens and so is false before a
    // listener can set it.
    explicit SignInEnd(SignInCallbacks& callbacks)
        : _callbacks(callbacks),
          _success(callbacks.onLoginSuccess.Add([this] { ended = true; })),
          _failure(callbacks.onLoginFailed.Add([this] { ended = true; })) {}
    ~SignInEnd() {
        _callbacks.onLoginSuccess.Remove(_success);
        _callbacks.onLoginFailed.Remove(_failure);
    }
    SignInEnd(const SignInEnd&) = delete;
    SignInEnd& operator=(const SignInEnd&) = delete;

    bool ended = false;

private:
    SignInCallbacks& _callbacks;
    Engine::Signal<>::Token _success;
    Engine::Signal<>::Token _failure;
};

}  // namespace

// Listens before it asks, so a result that comes during the login call is not lost. The fixed wait
// is a minimum: a result after 1 s goes on at 4 s, one after 9 s goes on at 9 s. Failure ends the
// wait just as success does.
Engine::Routine PreloaderScene::FirstSocialSignIn() {
    SignInEnd signIn(GameCore::social().callbacks);
    if (loadingText != nullptr) {
        loadingText->SetText("Signing in");
    }
    GameCore::social().Login_PlatformSocial();
    co_await Engine::WaitForSeconds{kFirstSignInSeconds};
    // The menu shows the account the sign-in settles on, so a sheet still open is waited for.
    co_await Engine::WaitUntil{[&signIn] { return signIn.ended; }};
}

// The season count doubles as the number of the newest season, so with four seasons only season 4
// is checked. Empty means nothing is missing; a season without a configuration gives a text of its
// own, which EnterMainMenu treats like a missing bundle.
std::string PreloaderScene::MissingPosters() {
    const ConfigurationManager& config = GameCore::config();
    const SeasonConfig* newest = config.GetSeasonConfig(config.GameDataConfig().SeasonsCount());
    if (newest == nullptr) {
        return "(no season configured)";
    }
    return GameCore::bundles().FindBundle(newest->postersBundleName) == nullptr
               ? newest->postersBundleName
               : std::string();
}

// True means the request has been dealt with, whether it worked or not, and EnterMainMenu then
// leaves the menu closed. Apply hands back an empty text on success and the reason otherwise.
bool PreloaderScene::JumpIfAsked() {
    StartupServices* services = StartupServices::FromGameManager();
    NewStorage* storage = GameCore::playerInfo().Storage.get();
    if (services == nullptr || !services->launch.jump || storage == nullptr) {
        return false;
    }
    const StoryJump& jump = *services->launch.jump;
    if (std::string problem = jump.Apply(*storage); !problem.empty()) {
        Log("JumpIfAsked :: cannot start at " + jump.EpisodeBundle() + ": " + problem, Dbg::Red);
        // Said and left there: the writer asked for a scene that cannot be reached, and the
        // player's own position is left as it was.
        if (notice != nullptr) {
            notice->SetText("Cannot start at " + jump.EpisodeBundle() + ": " + problem + ".");
        }
        return true;
    }
    Log("JumpIfAsked :: starting at " + jump.EpisodeBundle() + ", build " + jump.build, Dbg::Cyan);
    // The loading screen downloads the episode now current and opens it.
    Engine::Current().scenes().LoadScene(LoadingScreen::kEpisodeSceneName);
    return true;
}

// The document and the posters are checked ahead of the jump, so a jump needs both just as the
// menu does. Those two failures set an error code for the error screen; a missing PlayerManager is
// only logged, and this scene stays.
void PreloaderScene::EnterMainMenu() {
    const bool showFB = !GameCore::fb().IsLoggedIn() && !GameCore::social().IsSocialAccCreated() &&
                        ShowFbFor(Platform::AnalyticsLog::SessionCount());
    Dbg::Log("Number of sessions: " + std::to_string(Platform::AnalyticsLog::SessionCount()));
    if (GameCore::playerInfo().Storage == nullptr) {
        Dbg::Log(gameObject().name + " :: ServerError", Dbg::Red);
        GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
        return;
    }
    if (const std::string missing = MissingPosters(); !missing.empty()) {
        // The content server lacks what the configuration names: a content fault, not a
        // connection one.
        Log("EnterMainMenu :: the content server has no \"" + missing + "\"", Dbg::Red);
        GameCore::server().SetErrorCode(InternetErrorCode::ContentIsMissing);
        return;
    }
    auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager();
    if (manager == nullptr) {
        Log("EnterMainMenu :: no PlayerManager on \"GameManager\"", Dbg::Red);
        return;
    }
    if (JumpIfAsked()) {
        return;
    }
    Log("EnterMainMenu :: entering the main menu", Dbg::Green);
    manager->_player->TransitionTo(std::make_shared<Model::PlayerStates::MainMenuState>(
        Model::PlayerStates::MainMenuState::Options{.offerSocialSignIn = showFB}));
}

}  // namespace Flow
