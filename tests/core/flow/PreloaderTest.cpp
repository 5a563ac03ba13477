// The preloader's runs against the reference server: its eleven tasks in their order with the bar
// following them, the first launch's games-service sign-in, trouble at any task bringing up the
// connection error screen and the retry starting a new run with the old one dropped, a task that
// never finishes timing out, and the last check naming missing posters a content fault.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "backend/NewInternetManager.h"
#include "backend/QueueElementRequest.h"
#include "core/base/GameCore.h"
#include "core/flow/GameStartFixture.h"
#include "core/flow/PreloaderScene.h"
#include "core/flow/SocialAccInitTask.h"
#include "core/flow/StartupTasks.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/PreferenceKeys.h"
#include "platform/services/SandboxIdentity.h"

namespace {

using Flow::PreloaderScene;

// Runs whole game starts through the preloader and judges them by the log, the scene objects and
// the shared managers. SetTasksFactory swaps the task list to inject an error, a task that hangs
// or a missing task; the factory is static, so the destructor sets it back to nullptr, which
// brings back the built-in list. TasksStarted and Count read the inherited log, and run numbers
// begin at 1 again with each StartGame, so a test that starts the game again clears the log first.
class PreloaderTest : public GameStartFixture {
protected:
    ~PreloaderTest() override { PreloaderScene::SetTasksFactory(nullptr); }

    // Null while no preloader scene is loaded, so callers that poll must check it.
    PreloaderScene* Preloader() const { return engine->FindObjectOfType<PreloaderScene>(); }

    // The "task N of M started" lines of run `run`, as "N: text".
    std::vector<std::string> TasksStarted(int run) const {
        // The space and colons after the run number keep run 1 from matching run 11. A line "run 1
        // :: task 2 of 11 started: X<" comes out as "2: X".
        const std::regex line("run " + std::to_string(run) +
                              " :: task ([0-9]+) of [0-9]+ started: (.*)<");
        std::vector<std::string> started;
        for (const std::string& entry : log) {
            std::smatch match;
            if (std::regex_search(entry, match, line)) {
                started.push_back(match[1].str() + ": " + match[2].str());
            }
        }
        return started;
    }
    // Counts log entries that contain the text, not occurrences within an entry.
    int Count(std::string_view text) const {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
};

// A task that never reports back.
class SilentTask : public ATask {
public:
    void Process() override {}
};

// Compares the dynamic type of each task, so a swapped pair fails even when the count is right.
// With 4 as the newest season, seasons 1 to 3 come last, at indexes 8 to 10, hence 7 + season.
TEST(PreloaderTasks, TheElevenTasksAreQueuedInTheirOrder) {
    const PreloaderScene::TaskList tasks = PreloaderScene::StartupTasks(4, "key");
    const std::vector<const std::type_info*> expected = {
        &typeid(Flow::LocalSavesTask),
        &typeid(Flow::SocialAccInitTask),
        &typeid(Flow::PostersBySeasonTask),
        &typeid(Flow::LoadedContentTask),
        &typeid(Flow::ProductLogTask),
        &typeid(Flow::NotificationsTask),
        &typeid(Flow::SeasonPosters),
        &typeid(Flow::AchievementsByCacheTask),
        &typeid(Flow::PostersBySeasonAndCacheTask),
        &typeid(Flow::PostersBySeasonAndCacheTask),
        &typeid(Flow::PostersBySeasonAndCacheTask),
    };
    // The loop indexes both lists, so a difference in size has to end the test here.
    ASSERT_EQ(tasks.size(), expected.size());
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(typeid(*tasks[i]), *expected[i]) << "task " << i + 1;
    }
    for (int season = 1; season <= 3; ++season) {
        EXPECT_EQ(tasks[7 + season]->LoadingText(),
                  "Loading the posters of season " + std::to_string(season));
    }
    // Season 1 carries no suffix; season 3 does.
    EXPECT_EQ(Flow::PostersBySeasonAndCacheTask::PostersBundleName(1), "posters");
    EXPECT_EQ(Flow::PostersBySeasonAndCacheTask::PostersBundleName(3), "posters_s3");
}

// In this table the offer comes on session 2 and on the listed multiples of five from 5 up. Zero
// is a multiple of five too, but gets no offer, and the neighbours 19, 21 and 24 guard against an
// off-by-one.
TEST(PreloaderTasks, TheSocialSignInIsOfferedOnTheSessionsThatAskForIt) {
    const struct {
        int sessions;
        bool offered;
    } cases[] = {{0, false},  {1, false}, {2, true},   {3, false},  {5, true},  {10, true},
                 {19, false}, {20, true}, {21, false}, {24, false}, {25, true}, {30, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(PreloaderScene::ShowFbFor(c.sessions), c.offered) << c.sessions;
    }
}

TEST_F(PreloaderTest, AStartRunsTheTasksInOrderWithTheBarAtTheFinishedShareOfTwelve) {
    StartGame();
    std::vector<float> fills;
    ASSERT_TRUE(RunUntil([&] {
        if (Engine::GameObject* bar = engine->Find("Progress")) {
            const float fill = bar->GetComponent<Engine::Image>()->fillAmount;
            // Keeps a value only when it changes, so frames with a still bar collapse into one
            // entry. A bar that moved backwards would still be recorded, and the strict comparison
            // further down would catch it.
            if (fills.empty() || fills.back() != fill) {
                fills.push_back(fill);
            }
        }
        return InMainMenu();
    }));
    // This second list only supplies the loading texts; its tasks are never run.
    const PreloaderScene::TaskList tasks = PreloaderScene::StartupTasks(4, "");
    std::vector<std::string> expected;
    for (size_t i = 0; i < tasks.size(); ++i) {
        expected.push_back(std::to_string(i + 1) + ": " + tasks[i]->LoadingText());
    }
    EXPECT_EQ(TasksStarted(1), expected);
    // The bar only takes the steps of finished tasks, upwards, from 1/12 to 11/12.
    ASSERT_FALSE(fills.empty());
    for (size_t i = 0; i < fills.size(); ++i) {
        // Scaled by twelve, each allowed step is a whole number: a fill of 2/12 gives about 2. The
        // tolerance takes up float rounding.
        const float twelfths = fills[i] * 12.0f;
        EXPECT_NEAR(twelfths, std::round(twelfths), 1e-4) << fills[i];
        EXPECT_GE(twelfths, 0.0f);
        EXPECT_LE(twelfths, 11.0f + 1e-4);
        if (i > 0) {
            EXPECT_GT(fills[i], fills[i - 1]);
        }
    }
    // The first task done shows 1 - 10/12: the account's task waits for the server, so it is seen.
    EXPECT_NE(std::find_if(fills.begin(), fills.end(),
                           [](float f) { return std::abs(f - (1.0f - 10.0f / 12.0f)) < 1e-4; }),
              fills.end());
    EXPECT_FLOAT_EQ(fills.back(), 11.0f / 12.0f);
    EXPECT_EQ(Count("EnterMainMenu :: entering the main menu"), 1);
}

TEST_F(PreloaderTest, AFirstLaunchSignsInWithTheGamesServiceOnceAndTheMenuWaitsForIt) {
    // The fixture's provider declines by default, so the answer has to be scripted before the game
    // starts.
    signIn.provider->AnswerWith(Platform::SignInService::GamesService, "Robin");
    const std::string robin =
        *Platform::SandboxIdentity::AccountId(Platform::SignInService::GamesService, "Robin");
    StartGame();
    // A negative value means "not seen yet", so only the first frame with an empty task list is
    // recorded.
    double tasksDone = -1.0;
    ASSERT_TRUE(RunUntil([&] {
        if (tasksDone < 0.0 && Preloader() != nullptr && Preloader()->TasksCount() == 0) {
            tasksDone = engine->time();
        }
        return InMainMenu();
    }));
    // Measured on the engine's clock, so the wait does not depend on how fast the machine runs.
    EXPECT_GE(engine->time() - tasksDone, PreloaderScene::kFirstSignInSeconds);
    EXPECT_EQ(signIn.provider->signIns, 1);
    ASSERT_NE(GameCore::playerInfo().Storage, nullptr);
    EXPECT_EQ(GameCore::playerInfo().Storage->id.Value(), NullableString(robin));
    EXPECT_TRUE(PreferenceKeys::HasGamesServiceAccount(Platform::Preferences::Shared()));

    // The next start picks that account without asking again.
    log.clear();
    // The same data directory is used again, so the account kept there is found and the provider's
    // count stays at 1.
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    EXPECT_EQ(signIn.provider->signIns, 1);
    EXPECT_TRUE(Logged("We are logged in with SocialAcc"));
    EXPECT_EQ(GameCore::playerInfo().Storage->id.Value(), NullableString(robin));
}

// Each pass breaks one task, once. The first run must stop at the error screen, and the retry must
// then run all eleven tasks and enter the menu a single time.
TEST_F(PreloaderTest, TroubleAtAnyTaskBringsUpTheErrorScreenAndTheRetryStartsANewRunAlone) {
    for (size_t failing = 0; failing < 11; ++failing) {
        SCOPED_TRACE("trouble at task " + std::to_string(failing + 1));
        // The factory is called again for the retry, so the flag is shared between both task
        // lists. A flag made inside the factory would start out false each time and fail the
        // second run as well.
        auto failed = std::make_shared<bool>(false);
        PreloaderScene::SetTasksFactory([failing, failed] {
            PreloaderScene::TaskList tasks = PreloaderScene::StartupTasks(4, "key");
            tasks[failing]->OnStart.push_back([failed] {
                if (!*failed) {
                    *failed = true;
                    GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
                }
            });
            return tasks;
        });
        log.clear();
        StartGame();
        ASSERT_TRUE(RunUntil([this] { return ErrorScreenUp(); }));
        EXPECT_EQ(Preloader()->TasksCount(), 0) << "the run is dropped while the screen is up";
        const size_t runOneTasks = TasksStarted(1).size();
        // A lower bound, because more tasks may have started before the run was dropped: trouble
        // at task 3 must show at least 3 started lines.
        EXPECT_GE(runOneTasks, failing + 1);
        // Late answers to the dropped run (the account's load among them) arrive meanwhile.
        engine->RunFor(1.0);
        ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
        ASSERT_TRUE(RunUntil(InMainMenu));
        // Gives a straggler of the first run time to log a task or enter the menu a second time
        // before the counts are compared.
        engine->RunFor(1.0);
        EXPECT_EQ(TasksStarted(1).size(), runOneTasks) << "nothing of the dropped run went on";
        EXPECT_EQ(TasksStarted(2).size(), 11u);
        EXPECT_EQ(Count("EnterMainMenu :: entering the main menu"), 1);
        EXPECT_FALSE(ErrorScreenUp());
    }
}

TEST_F(PreloaderTest, ARequestTheServerAlwaysRefusesDoesNotHoldTheStart) {
    StartGame();
    // Waiting for the empty queue as well keeps the start's own requests out of what is saved to
    // disk below.
    ASSERT_TRUE(
        RunUntil([] { return InMainMenu() && GameCore::server().queueOfRequests.empty(); }));
    // Left on disk by a run that could not send it.
    const int port = serverPort;
    // With the server down, the request cannot be sent and answered before SavingRequests writes
    // it out.
    server->Stop();
    QueueElementRequest refused;
    refused.uri = launch.serverUrl + "/update";
    const std::string body = "this is not a request";
    refused.bodyRaw.assign(body.begin(), body.end());
    GameCore::server().AddRequestToQueue(std::move(refused));
    GameCore::server().SavingRequests();

    // The saved request holds a full address including the port, so the new server must listen on
    // the same one to receive it.
    ASSERT_TRUE(StartServer(port));
    log.clear();
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    // The refused body has to turn up in this file: the request left the queue but was kept.
    std::ifstream rejected(dataDir / NewInternetManager::kRejectedFileName);
    const std::string kept((std::istreambuf_iterator<char>(rejected)), {});
    EXPECT_NE(kept.find(body), std::string::npos) << kept;
}

TEST_F(PreloaderTest, ATaskThatNeverFinishesTimesOutIntoTheErrorScreen) {
    PreloaderScene::SetTasksFactory(
        [] { return PreloaderScene::TaskList{std::make_shared<SilentTask>()}; });
    StartGame();
    ASSERT_TRUE(RunUntil([this] { return Preloader() != nullptr; }));
    // Read from the live component, so the test follows a changed time-out.
    const float timeout = Preloader()->taskTimeoutSeconds;
    // The two runs bracket the limit: with a time-out of T seconds, the first ends about T - 1 and
    // the second about T + 1 after the preloader was seen.
    engine->RunFor(timeout - 1.0);
    EXPECT_FALSE(ErrorScreenUp());
    engine->RunFor(2.0);  // crosses the time-out
    ASSERT_TRUE(RunUntil([this] { return ErrorScreenUp(); }));
    EXPECT_TRUE(Logged("did not finish in"));

    // Must come before the retry, or the new run would get the silent task again.
    PreloaderScene::SetTasksFactory(nullptr);
    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    ASSERT_TRUE(RunUntil(InMainMenu));
}

TEST_F(PreloaderTest, TheNewestSeasonsPostersMissingAtTheEndIsAContentError) {
    // Every task but the newest season's posters: they are not loaded when the tasks are done.
    PreloaderScene::SetTasksFactory([] {
        PreloaderScene::TaskList tasks = PreloaderScene::StartupTasks(4, "key");
        // Index 2 is the PostersBySeasonTask, as the order test above pins down. The other ten
        // tasks finish normally, so only the final check can notice that season 4 has no posters.
        tasks.erase(tasks.begin() + 2);
        return tasks;
    });
    StartGame();
    ASSERT_TRUE(RunUntil([this] { return ErrorScreenUp(); }));
    EXPECT_EQ(GameCore::server().ErrorCode(), InternetErrorCode::ContentIsMissing);
    EXPECT_TRUE(Logged("the content server has no \"posters_s4\""));
    EXPECT_FALSE(InMainMenu());
    engine->RunFrames(2);  // the screen's texts are set when it starts
    Engine::GameObject* title = engine->Find("TopText");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<Engine::Text>()->text(), "Content missing");
}

}  // namespace
