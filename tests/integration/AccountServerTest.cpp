// The account against the reference server over real HTTP on 127.0.0.1, with the game's client
// carrying the account secrets: a first launch ends with a loaded document stored on the server,
// and a change made in the game reaches the server's database. Waits are bounded; the engine is
// stepped while the client's worker talks to the server.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "backend/AccountLoader.h"
#include "backend/AccountSecrets.h"
#include "backend/AuthorizingHttp.h"
#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "backend/NewInternetManager.h"
#include "backend/ServerObserver.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/WindowManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/SetupTimerToken.h"
#include "data/TimeManager.h"
#include "platform/services/CurlHttp.h"
#include "server/Server.h"
#include "server/TimeText.h"

namespace {

constexpr const char* kStart = "2024-05-01T10:00:00Z";

class AccountServerTest : public CoreFixture {
protected:
    AccountServerTest() {
        const auto start = *EncoreServer::TimeText::Parse(kStart);
        EncoreServer::ServerOptions options;
        options.databasePath = (dataDir / "server.db").string();
        options.logLevel = EncoreServer::LogLevel::None;
        options.clock = std::make_shared<EncoreServer::ManualClock>(start);
        backend = std::make_unique<EncoreServer::Server>(options);
        const auto started = backend->Start();
        EXPECT_TRUE(started.Ok()) << started.error;
        client = std::make_unique<httplib::Client>("127.0.0.1", started.port);
        client->set_tcp_nodelay(true);
        client->set_read_timeout(10, 0);

        TimeManager::SetClock([start] { return start; });
        GameCore::config()._serverUrl = backend->BaseUrl();
        Engine::Engine* current = engine.get();
        http = std::make_unique<AuthorizingHttp>(
            std::make_shared<Platform::CurlHttp>(
                [current](std::function<void()> work) { current->Post(std::move(work)); }),
            secrets);
        GameCore::server().SetHttp(http.get());
        GameCore::server().InitServerRequestMap();
        GameCore::windowManager().SetTemplates({ErrorWindow::MakePrefab()});
        GameCore::playerInfo().SetSeasons(GameData::Builtin().StorageSeasons());
        GameCore::playerInfo().Attach(&uploader);
    }
    ~AccountServerTest() override {
        GameCore::playerInfo().Detach(&uploader);
        engine.reset();  // the request queue and its client go first
        http.reset();
        client.reset();
        backend.reset();
        TimeManager::SetClock({});
    }

    // Steps the engine until `done` holds, for at most 10 s of real time.
    bool PumpUntil(const std::function<bool()>& done) { return engine->RunUntil(done, 10.0); }
    bool QueueEmpty() const { return GameCore::server().queueOfRequests.empty(); }

    // The document the server holds for `id`, read outside the game with the secret the game kept.
    nlohmann::json ServerDocument(const std::string& id) {
        const std::string body =
            "{ \"id\" : \"" + id + "\", \"options\" : {\"boolResponse\":false,\"insert\":false} }";
        const std::optional<std::string> secret = AccountSecrets(secrets->File()).Find(id);
        EXPECT_TRUE(secret.has_value()) << id;
        const httplib::Headers headers = {{"Authorization", "Bearer " + secret.value_or("")}};
        auto answer = client->Post("/read", headers, body, "application/json");
        EXPECT_TRUE(answer && answer->status == 200);
        if (!answer || answer->status != 200) {
            return nullptr;
        }
        return nlohmann::json::parse(answer->body, nullptr, false)["data"];
    }

    std::unique_ptr<EncoreServer::Server> backend;
    std::unique_ptr<httplib::Client> client;
    std::shared_ptr<AccountSecrets> secrets =
        std::make_shared<AccountSecrets>(AccountSecrets::DefaultFile());
    std::unique_ptr<AuthorizingHttp> http;
    Observer::ServerObserver uploader;
};

TEST_F(AccountServerTest, AFirstLaunchEndsWithALoadedDocumentStoredOnTheServer) {
    bool loaded = false;
    GameCore::playerInfo().LoadNewUser("first-launch", [&] { loaded = true; });
    ASSERT_TRUE(PumpUntil([&] { return loaded && QueueEmpty(); }));

    const NewStorage& storage = *GameCore::playerInfo().Storage;
    EXPECT_EQ(storage.id.Value(), NullableString("first-launch"));
    EXPECT_EQ(storage.ServerTime, DateTime::ParseIso(kStart));
    // The upload after the load carried the setup token; the server put its time there and
    // sent the document back.
    EXPECT_EQ(storage.tickets_respawn.Value(), NullableString(kStart));

    const nlohmann::json stored = ServerDocument("first-launch");
    EXPECT_EQ(stored["diamonds"], storage.diamonds.Value());
    EXPECT_EQ(stored["tickets_respawn"], kStart);
    EXPECT_EQ(stored["socialPlatform"], "GuestAccount");
    EXPECT_EQ(stored["deviceOS"], AccountLoader::Device().deviceOS);
}

TEST_F(AccountServerTest, AChangeMadeInTheGameIsInTheServersDatabase) {
    bool loaded = false;
    GameCore::playerInfo().LoadNewUser("player-2", [&] { loaded = true; });
    ASSERT_TRUE(PumpUntil([&] { return loaded && QueueEmpty(); }));

    NewStorage& storage = *GameCore::playerInfo().Storage;
    const int gems = storage.diamonds.Value();
    storage.AddCurrency(5, Currency::Gems, 0);
    storage.SetCurrentEpisodeNumber("s1", 3);
    ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));

    const nlohmann::json stored = ServerDocument("player-2");
    EXPECT_EQ(stored["diamonds"], gems + 5);
    EXPECT_EQ(stored["seasons"]["s1"]["current_episode"], "episode 3");
}

// An upload that asks for the document back (a ticket refill may be due) is followed, before its
// answer, by a grant of five tickets and by a change not uploaded yet. The server's document
// answers the first upload; the changes made after it was queued must survive it, locally and on
// the server.
TEST_F(AccountServerTest, ChangesQueuedAfterAnUploadSurviveTheDocumentItsAnswerBrings) {
    bool loaded = false;
    GameCore::playerInfo().LoadNewUser("late-answer", [&] { loaded = true; });
    ASSERT_TRUE(PumpUntil([&] { return loaded && QueueEmpty(); }));
    NewStorage& first = *GameCore::playerInfo().Storage;
    first.SetCurrency(1, Currency::Tickets, 0);
    ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
    const int gems = first.diamonds.Value();

    // Five hours after the ticket timer started, with one ticket: the next upload asks for the
    // document back.
    const auto later = *EncoreServer::TimeText::Parse(kStart) + std::chrono::hours(5);
    TimeManager::SetClock([later] { return later; });
    first.AddCurrency(1, Currency::Gems, 0);     // asks for the document
    first.AddCurrency(5, Currency::Tickets, 0);  // queued behind it
    first.appVersion.SetValue("2.0");            // not uploaded yet
    ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));

    const NewStorage& afterAnswers = *GameCore::playerInfo().Storage;
    EXPECT_EQ(afterAnswers.tickets.Value(), 6);
    EXPECT_EQ(afterAnswers.diamonds.Value(), gems + 1);
    EXPECT_EQ(afterAnswers.appVersion.Value(), NullableString("2.0"));
    nlohmann::json stored = ServerDocument("late-answer");
    EXPECT_EQ(stored["tickets"], 6);
    EXPECT_EQ(stored["diamonds"], gems + 1);

    GameCore::playerInfo().Storage->AddCurrency(-1, Currency::Tickets, 0);
    ASSERT_TRUE(PumpUntil([&] { return QueueEmpty(); }));
    EXPECT_EQ(GameCore::playerInfo().Storage->tickets.Value(), 5);
    stored = ServerDocument("late-answer");
    EXPECT_EQ(stored["tickets"], 5);
    EXPECT_EQ(stored["diamonds"], gems + 1);
    EXPECT_EQ(stored["appVersion"], "2.0") << "the change not uploaded then goes up later";
}

}  // namespace
