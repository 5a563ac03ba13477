// The account secret end to end, against the reference server on 127.0.0.1 with authentication
// on, through the game's own start-up and client: a new guest keeps the secret its account was
// created with, and the next start over the same data directory reads the document back with
// it; a request with another secret is refused and changes nothing on the server. The engine
// runs on the manual clock; waits for the server are bounded.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/AccountSecrets.h"
#include "backend/NewInternetManager.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/App.h"
#include "core/flow/GameScenes.h"
#include "core/flow/LaunchSettings.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/services/AnalyticsLog.h"
#include "server/Server.h"
#include "server/ServerHarness.h"
#include "support/GameStart.h"

#ifdef ENCORE_PACKED_CONTENT_DIR

namespace {

namespace fs = std::filesystem;

// Of the form the server issues, but not the one it issued.
constexpr const char* kWrongSecret = "s1.Tm90IHRoZSBzZWNyZXQgdGhpcyBhY2NvdW50IHdhcyBnaXZlbg";

class AccountSecretsOverHttpTest : public CoreFixture {
protected:
    AccountSecretsOverHttpTest() {
        EncoreServer::ServerOptions options;
        options.auth = EncoreServer::AuthMode::On;
        options.databasePath = (serverFolder.path() / "server.db").string();
        options.contentFolder = ENCORE_PACKED_CONTENT_DIR;
        options.logLevel = EncoreServer::LogLevel::None;
        server = std::make_unique<EncoreServer::Server>(options);
        const auto started = server->Start();
        EXPECT_TRUE(started.Ok()) << started.error;
        client = std::make_unique<httplib::Client>("127.0.0.1", started.port);
        client->set_read_timeout(10, 0);
    }
    ~AccountSecretsOverHttpTest() override {
        engine.reset();  // the request queue and its client go before the server
        client.reset();
        server.reset();
        App::UploadObserverFactory() = {};
        Platform::AnalyticsLog::ResetShared();
    }

    // A new run of the game over the data directory, as the front end starts it.
    void StartGame() {
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::Preferences::ResetShared();
        Platform::AnalyticsLog::ResetShared();
        engine = std::make_unique<Engine::Engine>();
        launch.serverUrl = server->BaseUrl();
        launch.guestId = Platform::AnalyticsLog::InstallationId();
        launch.dataDirectory = dataDir;
        engine->scenes().LoadScene(Flow::RegisterGameScenes(*engine, launch));
        engine->Step(Engine::Engine::kDefaultFrameTime);
    }

    // Steps the engine until `done` holds, for at most 30 s of real time.
    bool RunUntil(const std::function<bool()>& done) { return engine->RunUntil(done, 30.0); }

    static bool InMainMenu() { return GameStart::InMainMenu(); }
    static bool QueueEmpty() { return GameCore::server().queueOfRequests.empty(); }
    bool ErrorScreenUp() const {
        return engine->scenes().GetSceneByName(Constants::System::kInternetErrorScene) != nullptr;
    }

    fs::path SecretsFile() const { return dataDir / AccountSecrets::kFileName; }

    // A request outside the game: its status and the answer's document ("data"), if any.
    struct Answer {
        int status = 0;
        nlohmann::json data;
    };
    Answer Post(const std::string& path, const std::string& id,
                const std::optional<nlohmann::json>& changes, const std::string& secret) {
        httplib::Headers headers;
        if (!secret.empty()) {
            headers.emplace("Authorization", "Bearer " + secret);
        }
        auto res = client->Post(path, headers, ServerTests::RequestText(id, changes, false),
                                "application/json");
        EXPECT_TRUE(res) << path;
        if (!res) {
            return {};
        }
        const nlohmann::json body = nlohmann::json::parse(res->body, nullptr, false);
        return {res->status, body.is_object() && body.contains("data") ? body["data"] : nullptr};
    }

    TestTempFolder serverFolder{"encore-secrets-server"};
    std::unique_ptr<EncoreServer::Server> server;
    std::unique_ptr<httplib::Client> client;
    Flow::LaunchSettings launch;
    GameStart::ScriptedSignIn signIn;
};

TEST_F(AccountSecretsOverHttpTest, ANewGuestKeepsItsSecretAndReadsItsDocumentBackAfterARestart) {
    StartGame();
    ASSERT_TRUE(RunUntil([] { return InMainMenu() && QueueEmpty(); }));
    const std::string id = launch.guestId;
    const std::optional<std::string> secret = AccountSecrets(SecretsFile()).Find(id);
    ASSERT_TRUE(secret.has_value()) << "the secret of the created account is kept";
    EXPECT_EQ(fs::status(SecretsFile()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // Sent only as a header: neither the request log nor the queue's file holds it.
    EXPECT_FALSE(Logged(*secret));
    // Changed without an upload of its own: only the quit hook sends it, with the secret.
    NewStorage& storage = *GameCore::playerInfo().Storage;
    const int gems = storage.diamonds.Value() + 7;
    storage.diamonds.SetValue(gems);
    engine->SendApplicationQuit();
    ASSERT_TRUE(RunUntil(QueueEmpty));
    EXPECT_EQ(Post("/read", id, std::nullopt, *secret).data["diamonds"], gems);

    log.clear();
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    EXPECT_EQ(launch.guestId, id);
    ASSERT_NE(GameCore::playerInfo().Storage, nullptr);
    EXPECT_EQ(GameCore::playerInfo().Storage->id.Value(), NullableString(id));
    EXPECT_EQ(GameCore::playerInfo().Storage->diamonds.Value(), gems);
    EXPECT_FALSE(ErrorScreenUp());
    EXPECT_FALSE(Logged("[AuthorizingHttp]")) << "no request was refused";
    EXPECT_FALSE(Logged(*secret));
    // The server still asks for it.
    EXPECT_EQ(Post("/read", id, std::nullopt, "").status, 401);
}

TEST_F(AccountSecretsOverHttpTest, ARequestWithAnotherSecretIsRefusedAndTheServerKeepsTheDocument) {
    StartGame();
    ASSERT_TRUE(RunUntil([] { return InMainMenu() && QueueEmpty(); }));
    const std::string id = launch.guestId;
    const std::optional<std::string> secret = AccountSecrets(SecretsFile()).Find(id);
    ASSERT_TRUE(secret.has_value());
    const nlohmann::json stored = Post("/read", id, std::nullopt, *secret).data;
    ASSERT_TRUE(stored.is_object());

    EXPECT_EQ(Post("/update", id, nlohmann::json{{"diamonds", 999}}, kWrongSecret).status, 401);
    EXPECT_EQ(Post("/delete", id, std::nullopt, kWrongSecret).status, 401);
    EXPECT_EQ(Post("/read", id, std::nullopt, kWrongSecret).status, 401);

    // The game itself with a wrong secret kept: its first request for the account is refused.
    engine.reset();
    fs::remove(SecretsFile());
    ASSERT_TRUE(AccountSecrets(SecretsFile()).Store(id, kWrongSecret).ok);
    log.clear();
    StartGame();
    ASSERT_TRUE(RunUntil([this] { return Logged("the kept secret is not this account's"); }));
    EXPECT_FALSE(InMainMenu());
    EXPECT_FALSE(Logged(kWrongSecret));

    const Answer after = Post("/read", id, std::nullopt, *secret);
    EXPECT_EQ(after.status, 200);
    EXPECT_EQ(after.data, stored);
}

}  // namespace

#endif
