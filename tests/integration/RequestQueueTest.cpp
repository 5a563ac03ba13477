// The request queue over real HTTP against the reference server on 127.0.0.1: requests left
// pending when the game goes away are delivered, in order, by the next run before its start-up
// goes on; a server that stops and comes back in the middle of a queue loses and reorders
// nothing.
#include <gtest/gtest.h>

#include <chrono>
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
#include "server/ServerHarness.h"
#include "support/TestTempFolder.h"

namespace {

using EncoreServer::Json;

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

    Json ReadDocument() {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/read", ServerTests::RequestText("u1", std::nullopt, false),
                               "application/json");
        EXPECT_TRUE(res);
        return res ? Json::parse(res->body, nullptr, false)["data"] : Json();
    }

    void CreateDocument() {
        httplib::Client client("127.0.0.1", port);
        auto res = client.Post("/create", ServerTests::RequestText("u1", std::nullopt, true),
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

}  // namespace
