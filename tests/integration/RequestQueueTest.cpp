// The request queue over real HTTP against the reference server on 127.0.0.1: requests left
// pending when the game goes away are delivered, in order, by the next run before its start-up
// goes on; a server that stops and comes back in the middle of a queue loses and reorders
// nothing; a game process killed (SIGKILL) while it queues updates loses none it had queued.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "backend/RequestBody.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "data/LocalSaveManager.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"
#include "server/ServerHarness.h"
#include "support/TestTempFolder.h"

extern char** environ;

namespace {

using EncoreServer::Json;

// Update `index` of the killed game: it sets the balance to its index and a marker of its own,
// so that the document shows every update that arrived and which one arrived last.
Json KilledGameUpdate(int index) {
    return Json{{"diamonds", index},
                {"seasons.s1.episodes.episode 1.markers.u" + std::to_string(index), true}};
}

// Queues `data` as an update of document `id` (no answer handler).
void QueueUpdateOf(const std::string& id, const Json& data) {
    RequestBody body{id, data.dump(), Options{true, std::nullopt, false, std::nullopt}};
    const std::string text = body.ToText();
    QueueElementRequest element;
    element.uri = GameCore::server().serverRequestTypeMap.at(RequestType::Update);
    element.bodyRaw.assign(text.begin(), text.end());
    GameCore::server().AddRequestToQueue(std::move(element));
}

constexpr int kReportDescriptor = 3;
constexpr int kMostUpdatesOfAKilledGame = 400;

// The game the kill test kills, run as a child process of that test (this program again, with
// only this test and the environment below): it queues updates and, as soon as each is queued,
// writes its index on descriptor 3, between frames that let the answers in.
TEST(RequestQueueKilledGame, DISABLED_QueuesUpdatesUntilKilled) {
    const char* data = std::getenv("ENCORE_KILLED_GAME_DATA");
    const char* url = std::getenv("ENCORE_KILLED_GAME_SERVER");
    const char* id = std::getenv("ENCORE_KILLED_GAME_ID");
    if (data == nullptr || url == nullptr || id == nullptr) {
        GTEST_SKIP() << "runs only as the child of the kill test";
    }
    Platform::LogSink::SetWriter([](std::string_view) {});
    Platform::DataDirectory::SetRoot(data);
    auto engine = std::make_unique<Engine::Engine>();
    GameCore::config()._serverUrl = url;
    GameCore::server().InitServerRequestMap();
    for (int i = 1; i <= kMostUpdatesOfAKilledGame; ++i) {
        QueueUpdateOf(id, KilledGameUpdate(i));
        const std::string line = std::to_string(i) + "\n";
        ASSERT_EQ(::write(kReportDescriptor, line.data(), line.size()),
                  static_cast<ssize_t>(line.size()));
        engine->Step(Engine::Engine::kDefaultFrameTime);
    }
    engine->RunUntil([] { return false; }, 10.0);  // until killed (the parent is not waiting)
}

// Starts the game above over data directory `data` and kills it with SIGKILL once it has
// reported update `killAfter` queued. The highest index it reported, 0 if it reported none.
int RunGameAndKillIt(const std::filesystem::path& data, const std::string& url,
                     const std::string& id, int killAfter) {
    std::vector<std::string> variables = {"ENCORE_KILLED_GAME_DATA=" + data.string(),
                                          "ENCORE_KILLED_GAME_SERVER=" + url,
                                          "ENCORE_KILLED_GAME_ID=" + id};
    std::vector<char*> environment;
    for (std::string& variable : variables) {
        environment.push_back(variable.data());
    }
    for (char** it = environ; *it != nullptr; ++it) {
        environment.push_back(*it);
    }
    environment.push_back(nullptr);
    char filter[] = "--gtest_filter=RequestQueueKilledGame.DISABLED_QueuesUpdatesUntilKilled";
    char disabled[] = "--gtest_also_run_disabled_tests";
    char self[] = "/proc/self/exe";
    char* arguments[] = {self, filter, disabled, nullptr};
    int report[2];
    EXPECT_EQ(pipe(report), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that crashed
        dup2(report[1], kReportDescriptor);
        execve(self, arguments, environment.data());
        _exit(127);
    }
    close(report[1]);
    int reported = 0;
    std::string line;
    char c = 0;
    while (reported < killAfter && read(report[0], &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        reported = std::atoi(line.c_str());
        line.clear();
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(report[0]);
    return reported;
}

class RequestQueueOverHttpTest : public CoreFixture {
protected:
    ~RequestQueueOverHttpTest() override {
        engine.reset();
        server.reset();
    }

    // Starts the server on `port` (0: any free one) over the same database every time.
    void StartServer(int port = 0) {
        EncoreServer::ServerOptions options;
        // The document is created and read by this test's own client, and the queue sends over a
        // bare client rather than the start-up's: this is about delivery, not credentials.
        options.auth = EncoreServer::AuthMode::Off;
        options.port = port;
        options.databasePath = (folder / "documents.db").string();
        options.logLevel = EncoreServer::LogLevel::None;
        server = std::make_unique<EncoreServer::Server>(options);
        const auto started = server->Start();
        ASSERT_TRUE(started.Ok()) << started.error;
        this->port = started.port;
    }

    // A new game process as far as the queue is concerned: a fresh engine and manager over the
    // same data directory, addressed at the server.
    void StartGame() {
        engine.reset();
        engine = std::make_unique<Engine::Engine>();
        GameCore::config()._serverUrl = "http://127.0.0.1:" + std::to_string(port);
        GameCore::server().InitServerRequestMap();
    }

    // Queues an update of document "u1" with `changes`; its answer is recorded under `label`.
    void QueueUpdate(const std::string& label, const Json& changes) {
        RequestBody body{"u1", changes.dump(), Options{true, std::nullopt, false, std::nullopt}};
        const std::string text = body.ToText();
        QueueElementRequest element;
        element.uri = GameCore::server().serverRequestTypeMap.at(RequestType::Update);
        element.bodyRaw.assign(text.begin(), text.end());
        element.response = [this, label](const Platform::HttpResponse& answer) {
            delivered.push_back(label + ":" + answer.body);
        };
        GameCore::server().AddRequestToQueue(std::move(element));
    }

    // Runs frames (1/60 s of game time each) until `done`, for at most 10 s of wall time.
    bool RunUntil(const std::function<bool()>& done) { return engine->RunUntil(done, 10.0); }

    Json ReadDocument(const std::string& id = "u1") {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/read", ServerTests::RequestText(id, std::nullopt, false),
                               "application/json");
        EXPECT_TRUE(res);
        return res ? Json::parse(res->body, nullptr, false)["data"] : Json();
    }

    void CreateDocument(const std::string& id = "u1") {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/create", ServerTests::RequestText(id, std::nullopt, true),
                               "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
    }

    TestTempFolder temp{"encore-server"};  // the server's database
    std::filesystem::path folder = temp.path();
    std::unique_ptr<EncoreServer::Server> server;
    int port = 0;
    std::vector<std::string> delivered;
};

TEST_F(RequestQueueOverHttpTest, RequestsPendingWhenTheGameWentAwayAreDeliveredInOrderNextRun) {
    StartServer();
    CreateDocument();
    server->Stop();  // unreachable: the first run cannot deliver anything

    StartGame();
    QueueUpdate("first", Json{{"diamonds", 11}, {"tickets", 7}});
    QueueUpdate("second", Json{{"diamonds", 12}});
    ASSERT_TRUE(RunUntil([&] { return Logged("request failed"); }));
    engine.reset();  // the game goes away with both pending
    ASSERT_TRUE(delivered.empty());

    StartServer(port);
    StartGame();
    bool loaded = false;
    GameCore::server().LoadRequests([&] { loaded = true; });
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    EXPECT_TRUE(delivered.empty()) << "answers to an earlier run's requests are discarded";
    const Json document = ReadDocument();
    EXPECT_EQ(document.value("diamonds", 0), 12) << document.dump();
    EXPECT_EQ(document.value("tickets", 0), 7) << "the first update was delivered too";
    GameCore::server().FlushRequestFile();
    EXPECT_FALSE(
        std::filesystem::exists(GameCore::localSaveManager().PathOf(SaveFileType::Requests)));
}

TEST_F(RequestQueueOverHttpTest, AServerThatStopsAndComesBackMidQueueLosesAndReordersNothing) {
    StartServer();
    CreateDocument();
    StartGame();
    constexpr int kUpdates = 6;
    for (int i = 1; i <= kUpdates; ++i) {
        QueueUpdate(std::to_string(i), Json{{"diamonds", 100 + i}});
    }
    ASSERT_TRUE(RunUntil([&] { return delivered.size() >= 2; }));
    server->Stop();
    ASSERT_TRUE(RunUntil([&] { return Logged("request failed"); }));
    const size_t beforeRestart = delivered.size();
    StartServer(port);
    ASSERT_TRUE(RunUntil([&] { return delivered.size() == kUpdates; }));

    std::vector<std::string> expected;
    for (int i = 1; i <= kUpdates; ++i) {
        expected.push_back(std::to_string(i) + ":true");
    }
    EXPECT_EQ(delivered, expected) << beforeRestart << " delivered before the restart";
    EXPECT_EQ(ReadDocument().value("diamonds", 0), 100 + kUpdates);
}

TEST_F(RequestQueueOverHttpTest, AGameKilledWhileItQueuesUpdatesLosesNoneItHadQueued) {
    StartServer();
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    // Killed early, while answers and file writes are under way, and late.
    for (const int killAfter : {1, 2, 5, 12, 40, 150}) {
        SCOPED_TRACE(killAfter);
        const std::string id = "killed-" + std::to_string(killAfter);
        CreateDocument(id);
        TestTempFolder gameData("encore-killed-game");
        const int queued = RunGameAndKillIt(gameData.path(), url, id, killAfter);
        ASSERT_EQ(queued, killAfter) << "the game did not report its updates";

        // The next run over the same data directory delivers what the killed one left.
        Platform::DataDirectory::SetRoot(gameData.path());
        StartGame();
        bool loaded = false;
        GameCore::server().LoadRequests([&] { loaded = true; });
        ASSERT_TRUE(RunUntil([&] { return loaded; }));
        engine.reset();
        Platform::DataDirectory::SetRoot(dataDir);

        const Json document = ReadDocument(id);
        const Json markers =
            document.value(Json::json_pointer("/seasons/s1/episodes/episode 1/markers"), Json());
        int last = 0;
        std::vector<int> lost;
        for (int i = 1; i <= kMostUpdatesOfAKilledGame; ++i) {
            if (markers.is_object() && markers.contains("u" + std::to_string(i))) {
                last = i;
            } else if (i <= killAfter) {
                lost.push_back(i);
            }
        }
        EXPECT_TRUE(lost.empty()) << lost.size() << " queued updates lost, the first "
                                  << lost.front();
        EXPECT_GE(last, killAfter);
        EXPECT_EQ(document.value("diamonds", 0), last)
            << "an older update was sent again after a newer one";
    }
}

}  // namespace
