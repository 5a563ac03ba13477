// Several server instances over one PostgreSQL database behave as one server: what one stores the
// others read, existence and credentials come from the database rather than from what an
// instance saw, and concurrent updates of one document through different instances lose nothing.
#include <array>
#include <barrier>
#include <thread>

#include "ServerHarness.h"

namespace ServerTests {
namespace {

// A second instance on the harness's database, with a client of its own.
struct OtherInstance {
    explicit OtherInstance(const ServerHarness& first) {
        EncoreServer::ServerOptions options;
        options.databasePath = first.database.Url();
        options.logLevel = EncoreServer::LogLevel::None;
        options.clock = first.clock;
        options.creationsPerMinute = 0;  // tests create and are refused more than a player
        options.refusalsPerMinute = 0;
        server = std::make_unique<EncoreServer::Server>(options);
        const auto started = server->Start();
        EXPECT_TRUE(started.Ok()) << started.error;
        client = std::make_unique<httplib::Client>("127.0.0.1", started.port);
        client->set_tcp_nodelay(true);
    }
    // Posts with the credentials `first` was issued.
    httplib::Result Post(const ServerHarness& first, const std::string& path, const std::string& id,
                         const std::optional<Json>& data, bool boolResponse) {
        return client->Post(path.c_str(), first.AuthFor(id), RequestText(id, data, boolResponse),
                            "application/json");
    }
    std::string Answer(const ServerHarness& first, const std::string& path, const std::string& id,
                       const std::optional<Json>& data = std::nullopt, bool boolResponse = true) {
        auto res = Post(first, path, id, data, boolResponse);
        return res ? std::to_string(res->status) + " " + res->body : "no answer";
    }

    std::unique_ptr<EncoreServer::Server> server;
    std::unique_ptr<httplib::Client> client;
};

class SharedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestDatabase::OnPostgres()) {
            GTEST_SKIP() << "a SQLite file belongs to one server; run on PostgreSQL";
        }
    }
};

TEST_F(SharedDatabase, WhatOneInstanceChangesTheOtherAnswers) {
    ServerHarness a;
    OtherInstance b(a);
    EXPECT_EQ(b.Answer(a, "/read", "p"), "200 false");
    a.Create("p");
    EXPECT_EQ(b.Answer(a, "/read", "p"), "200 true");
    EXPECT_EQ(b.Answer(a, "/update", "p", Json{{"diamonds", 7}}), "200 true");
    EXPECT_EQ(a.Read("p")["diamonds"], 7);
    EXPECT_EQ(b.Answer(a, "/read", "p", std::nullopt, false), a.ReadText("p"));

    EXPECT_EQ(b.Answer(a, "/delete", "p"), "200 true");
    EXPECT_EQ(a.ReadText("p").substr(0, 3), "404");
    EXPECT_EQ(a.PostOk("/read", RequestText("p", {}, true)), false);
    // Created again through the other instance: its new secret opens the account on the first,
    // and the secret of the deleted account opens it on neither.
    const std::string oldSecret = a.secrets.at("p");
    auto created = b.client->Post("/create", RequestText("p", {}, true), "application/json");
    ASSERT_TRUE(created && created->status == 200);
    const std::string newSecret = created->get_header_value("X-Account-Secret");
    ASSERT_FALSE(newSecret.empty());
    EXPECT_EQ(a.client
                  ->Post("/read", {{"Authorization", "Bearer " + oldSecret}},
                         RequestText("p", {}, true), "application/json")
                  ->status,
              401);
    EXPECT_EQ(a.client
                  ->Post("/read", {{"Authorization", "Bearer " + newSecret}},
                         RequestText("p", {}, true), "application/json")
                  ->body,
              "true");
}

TEST_F(SharedDatabase, ConcurrentUpdatesThroughTwoInstancesAreAllApplied) {
    ServerHarness a;
    OtherInstance b(a);
    a.Create("shared");
    constexpr int ThreadsPerInstance = 4, PerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * ThreadsPerInstance; ++t) {
        const int port = t % 2 == 0 ? a.server->Port() : b.server->Port();
        threads.emplace_back([&, t, port] {
            httplib::Client c("127.0.0.1", port);
            c.set_tcp_nodelay(true);
            for (int i = 0; i < PerThread; ++i) {
                const std::string flag = "f" + std::to_string(t) + "_" + std::to_string(i);
                // The same episode piece and the root in every update: each a read-modify-write.
                const Json change{{"seasons.s1.episodes.episode 1.markers." + flag, true},
                                  {"diamonds", t * 100 + i}};
                auto res = c.Post("/update", a.AuthFor("shared"),
                                  RequestText("shared", change, true), "application/json");
                EXPECT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const Json stored = a.Read("shared");
    EXPECT_EQ(stored["seasons"]["s1"]["episodes"]["episode 1"]["markers"].size(),
              size_t(2 * ThreadsPerInstance * PerThread));
    EXPECT_EQ(stored["diamonds"].get<int>() % 100, PerThread - 1);  // some thread's last update
}

TEST_F(SharedDatabase, ACreationRacedThroughTwoInstancesIssuesOneWorkingSecret) {
    EncoreServer::ServerOptions options;
    options.creationsPerMinute = 0;
    options.refusalsPerMinute = 0;
    ServerHarness a(options);
    OtherInstance b(a);
    constexpr int Accounts = 40;
    // Per account, the secret each instance issued. The other, finding the account made, answers
    // 401 (the creation brought no secret) or, when it never saw it missing, nothing issued.
    std::vector<std::array<std::string, 2>> issued(Accounts);
    std::barrier start(2);
    std::vector<std::thread> threads;
    for (int side = 0; side < 2; ++side) {
        const int port = side == 0 ? a.server->Port() : b.server->Port();
        threads.emplace_back([&, side, port] {
            httplib::Client c("127.0.0.1", port);
            c.set_tcp_nodelay(true);
            for (int i = 0; i < Accounts; ++i) {
                start.arrive_and_wait();
                auto res = c.Post("/create", RequestText("racer" + std::to_string(i), {}, true),
                                  "application/json");
                if (!res) {
                    ADD_FAILURE() << "no answer";
                    continue;  // still meets the other side at the next account
                }
                EXPECT_TRUE(res->status == 200 || res->status == 401) << res->body;
                if (res->status == 200) {
                    issued[i][side] = res->get_header_value("X-Account-Secret");
                }
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (int i = 0; i < Accounts; ++i) {
        const std::string id = "racer" + std::to_string(i);
        EXPECT_NE(issued[i][0].empty(), issued[i][1].empty()) << id << ": one creation, one secret";
        const std::string secret = issued[i][0].empty() ? issued[i][1] : issued[i][0];
        auto res = a.client->Post("/read", {{"Authorization", "Bearer " + secret}},
                                  RequestText(id, {}, true), "application/json");
        EXPECT_TRUE(res && res->status == 200) << id << ": the issued secret must open it";
    }
}

// The URL is a setting that may carry a password; a failure to connect must not repeat it.
TEST(PostgresUnreachable, StartFailsWithoutRepeatingTheUrl) {
    EncoreServer::ServerOptions options;
    options.databasePath = "postgresql://encore:not-to-be-logged@127.0.0.1:1/encore";
    options.logLevel = EncoreServer::LogLevel::None;
    EncoreServer::Server server(options);
    const auto started = server.Start();
    ASSERT_FALSE(started.Ok());
    EXPECT_NE(started.error.find("cannot connect to the PostgreSQL database"), std::string::npos)
        << started.error;
    EXPECT_EQ(started.error.find("not-to-be-logged"), std::string::npos) << started.error;
}

}  // namespace
}  // namespace ServerTests
