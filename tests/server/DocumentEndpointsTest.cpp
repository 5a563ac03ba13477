// The user-document endpoints over HTTP: the answers of /read, /create, /update and /delete.
#include "ServerHarness.h"

namespace ServerTests {
namespace {

TEST(DocumentEndpoints, ExistenceCheckAnswersFalseThenTrueAfterCreate) {
    ServerHarness h;
    // The last argument asks for a bare "true" or "false" in place of the document, so a missing
    // document is an ordinary answer here; the next test sends false and gets a 404.
    auto before = h.Post("/read", RequestText("player-1", {}, true));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->body, "false");
    h.Create("player-1");
    auto after = h.Post("/read", RequestText("player-1", {}, true));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->body, "true");
}

TEST(DocumentEndpoints, ReadOfMissingDocumentIs404WithJsonError) {
    ServerHarness h;
    auto res = h.Post("/read", RequestText("nobody", {}, false));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // Parsing with exceptions off turns a body that is not JSON into a discarded value, in which
    // contains finds nothing, so the check fails and prints the body instead of throwing.
    EXPECT_TRUE(Json::parse(res->body, nullptr, false).contains("error")) << res->body;
}

TEST(DocumentEndpoints, CreateWithoutDataStoresTheStartingBalances) {
    ServerHarness h;
    const Json created = h.Create("fresh")["data"];
    EXPECT_EQ(created["id"], "fresh");
    EXPECT_EQ(created["tickets"], 2);
    EXPECT_EQ(created["diamonds"], 10);
    EXPECT_EQ(h.Read("fresh"), created);
}

TEST(DocumentEndpoints, CreateWithDataKeepsTheProgressUnderTheGivenId) {
    ServerHarness h;
    const Json local = Json::parse(FixtureText("document.json"));
    const Json stored = h.Create("new-account", local)["data"];
    // The expectation is the sent document with one member changed: whatever id the fixture
    // carries, the id of the request must win.
    Json expected = local;
    expected["id"] = "new-account";
    EXPECT_EQ(stored["id"], "new-account");
    // Members may come back in another order; their values may not differ.
    EXPECT_EQ(nlohmann::json(stored), nlohmann::json(expected));
    // Pins one deeply nested fraction to a literal, so the comparison above cannot pass on two
    // documents that both lack it.
    EXPECT_EQ(stored["seasons"]["s1"]["episodes"]["episode 1"]["relationships"]["kai"], 2.5);
}

TEST(DocumentEndpoints, SecondCreateDoesNotOverwrite) {
    ServerHarness h;
    // 99 differs from the starting balance of 10, so a second create that reset the document would
    // show.
    h.Create("twice", Json{{"diamonds", 99}});
    const Json again = h.Create("twice")["data"];
    EXPECT_EQ(again["diamonds"], 99);
    // With the boolean answer, "false" says that nothing was created. The 1 sent along must be
    // dropped, which the read below confirms by still finding 99.
    auto asBool = h.Post("/create", RequestText("twice", Json{{"diamonds", 1}}, true));
    ASSERT_TRUE(asBool);
    EXPECT_EQ(asBool->body, "false");
    EXPECT_EQ(h.Read("twice")["diamonds"], 99);
}

TEST(DocumentEndpoints, UpdateAnswersShortConfirmationOrTheDocument) {
    ServerHarness h;
    h.Create("u");
    auto confirm = h.Post("/update", RequestText("u", Json{{"diamonds", 11}}, true));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->status, 200);
    EXPECT_EQ(confirm->body, "true");
    // This update names only tickets. Finding 11 diamonds in its answer shows that the first
    // update was stored and that members not named are kept.
    const Json whole = h.Update("u", Json{{"tickets", 5}});
    EXPECT_EQ(whole["diamonds"], 11);
    EXPECT_EQ(whole["tickets"], 5);
}

TEST(DocumentEndpoints, UpdateOfMissingDocumentIs404UnlessInsertIsAsked) {
    ServerHarness h;
    auto res = h.Post("/update", RequestText("ghost", Json{{"diamonds", 1}}, true));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    // The refused update must not leave a document behind, so a read still fails; ReadText then
    // begins with the status.
    EXPECT_EQ(h.ReadText("ghost").substr(0, 3), "404");
    // The request is written out by hand to set the insert option. The change is laid over a new
    // document: diamonds becomes 1 instead of the usual 10, while tickets keeps its starting 2.
    const Json inserted = h.PostOk(
        "/update",
        R"({"id":"ghost","data":{"diamonds":1},"options":{"boolResponse":false,"insert":true}})");
    EXPECT_EQ(inserted["data"]["diamonds"], 1);
    EXPECT_EQ(inserted["data"]["tickets"], 2);  // the rest of a new document
}

TEST(DocumentEndpoints, DeleteRemovesEveryPiece) {
    ServerHarness h;
    // The fixture has seasons and episodes, which are stored as pieces beside the root, so a
    // delete that dropped the root alone would leave something to find.
    h.Create("gone", Json::parse(FixtureText("document.json")));
    EXPECT_EQ(h.Post("/delete", RequestText("gone", {}, true))->body, "true");
    EXPECT_EQ(h.Post("/read", RequestText("gone", {}, true))->body, "false");
    // Deleting what is already gone is no failure; the answer only says that nothing was removed.
    EXPECT_EQ(h.Post("/delete", RequestText("gone", {}, true))->body, "false");
    // A new document under the same id starts empty, without pieces of the old one.
    const Json fresh = h.Create("gone")["data"];
    EXPECT_TRUE(fresh["seasons"].empty()) << fresh.dump();
}

TEST(DocumentEndpoints, ConcurrentUpdatesOfOneDocumentAreAllApplied) {
    ServerHarness h;
    h.Create("shared");
    // 8 threads with 25 updates each make 200 different flags, the number of markers expected at
    // the end.
    constexpr int Threads = 8, PerThread = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        // t is captured by value because the loop goes on changing it. The rest is captured by
        // reference, which holds because the threads are joined before those variables go away.
        threads.emplace_back([&, t] {
            // Each thread has its own client and so its own connection, which lets the requests
            // overlap at the server.
            httplib::Client c("127.0.0.1", h.server->Port());
            c.set_tcp_nodelay(true);
            for (int i = 0; i < PerThread; ++i) {
                // Thread 3 in its round 7 writes "f3_7". No two updates share a flag, yet all go
                // to the same episode, so they compete for one stored piece.
                const std::string flag = "f" + std::to_string(t) + "_" + std::to_string(i);
                Json change{{"seasons.s1.episodes.episode 1.markers." + flag, true}};
                auto res = c.Post("/update", h.AuthFor("shared"),
                                  RequestText("shared", change, true), "application/json");
                EXPECT_TRUE(res && res->status == 200);
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    // A lost update (two read-modify-writes of one piece interleaving) would drop flags here.
    EXPECT_EQ(h.Read("shared")["seasons"]["s1"]["episodes"]["episode 1"]["markers"].size(),
              size_t(Threads * PerThread));
}

}  // namespace
}  // namespace ServerTests
