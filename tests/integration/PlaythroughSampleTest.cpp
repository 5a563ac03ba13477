// The second sample episode of season 3 played headless through the real episode player screen,
// over the packed sample bundles: taps, a free and a premium answer, a branch on a flag of the
// first episode, an item, a connector into another build, a slide with new music and background,
// a comparison, and the end node that opens the global screen. The storage document then holds
// the position, markers, purchase and gems; reopening mid-episode resumes at the saved node.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "backend/AccountSecrets.h"
#include "backend/AuthorizingHttp.h"
#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "backend/ServerObserver.h"
#include "core/player/GlobalScreenState.h"
#include "core/player/PlayerManager.h"
#include "core/windows/ErrorWindow.h"
#include "core/windows/WindowManager.h"
#include "data/TimeManager.h"
#include "data/values/EpisodeData.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/engine/Input.h"
#include "platform/services/CurlHttp.h"
#include "server/Server.h"
#include "server/TimeText.h"
#include "story/appearance/HeroineBundles.h"
#include "story/graph/DialogueGraph.h"
#include "story/graph/DialogueNode.h"
#include "story/player/EpisodePlayerScene.h"
#include "story/player/EpisodeView.h"

#ifdef ENCORE_PACKED_CONTENT_DIR

namespace {

using Model::Scenes::EpisodePlayerScene;
using Model::Scenes::EpisodeView;

class PlaythroughSampleTest : public Customisation::Testing::HeroineWorld {
protected:
    PlaythroughSampleTest() {
        LoadPackedBundles();
        Engine::GameObject& gameManager = engine->CreateObject("GameManager");
        gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
        engine->DontDestroyOnLoad(gameManager);
        EpisodePlayerScene::Register(engine->scenes());
        PlaceAtTheSecondEpisode();
    }

    // Season 3, episode 2, with the flag the first episode recorded.
    void PlaceAtTheSecondEpisode() {
        Storage().SetCurrentSeasonNumber(3);
        Season().Name.SetValue("Ava");
        Season().current_episode.SetValue("episode 2");
        Storage().diamonds.SetValue(20);
        // Recorded in the first episode: the branch on it passes.
        EpisodeData first;
        first.markers.Set("kept_secret", DataValue<bool>(true));
        Season().episodes.Set("episode 1", std::move(first));
    }

    void LoadPackedBundles() {
        for (const auto& entry : std::filesystem::directory_iterator(ENCORE_PACKED_CONTENT_DIR)) {
            const std::string name = entry.path().filename().string();
            if (!entry.is_regular_file() || name.ends_with(Content::kManifestSuffix)) {
                continue;
            }
            std::ifstream file(entry.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << file.rdbuf();
            auto read = Content::Bundle::FromBytes(bytes.str());
            if (read.bundle) {
                GameCore::bundles().Bundles[name] =
                    std::make_shared<Content::Bundle>(std::move(*read.bundle));
            }
        }
    }

    void Open() {
        engine->scenes().LoadScene(EpisodePlayerScene::kBuildIndex);
        engine->RunFrames(2);
        view = engine->FindObjectOfType<EpisodeView>();
        ASSERT_NE(view, nullptr);
        ASSERT_NE(view->Model->Build, nullptr);
    }

    std::string NodeId() const { return view->Model->Build->State()->id; }

    // Plays on until the screen is left or `stopAt` is reached: taps past lines and items,
    // answers the premium choice when there is one and the first answer otherwise.
    void Play(const std::string& stopAt = {}) {
        for (int frame = 0; frame < 20000; ++frame) {
            if (player().StateAs<Model::PlayerStates::GlobalScreenState>() != nullptr) {
                return;
            }
            if (!stopAt.empty() && NodeId() == stopAt) {
                return;
            }
            engine->RunFrames(1);
            if (path.empty() || path.back() != NodeId()) {
                path.push_back(NodeId());
            }
            if (!view->AllowInputs || view->TextIsWriting) {
                continue;
            }
            const auto* line = view->Model->Build->State()->As<Dialogue::DialogueNode>();
            if (line == nullptr || line->answers.empty()) {
                Engine::Input::Tap(*engine, "DialogueArea");
                continue;
            }
            int choice = 0;
            for (std::size_t i = 0; i < line->answers.size(); ++i) {
                if (line->answers[i].cost > 0) {
                    choice = static_cast<int>(i);
                }
            }
            visited.push_back(line->id + " answer " + std::to_string(choice));
            ASSERT_TRUE(Engine::Input::Tap(*engine, "Answer " + std::to_string(choice + 1)));
        }
        FAIL() << "stuck at " << NodeId();
    }

    Model::PlayerStates::Player& player() {
        return *Managers::PlayerManager::PlayerManager::FromGameManager()->_player;
    }

    EpisodeView* view = nullptr;
    std::vector<std::string> visited;
    std::vector<std::string> path;  // nodes waited on, in order
};

bool Holds(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

TEST_F(PlaythroughSampleTest, PlaysTheEpisodeToTheGlobalScreenAndStoresWhatHappened) {
    Open();
    ASSERT_EQ(NodeId(), "s3e2-start-002");  // the opening transition laid out and moved on
    EXPECT_EQ(Text(Season().music), "Theme_Breeze");
    Play();
    ASSERT_NE(player().StateAs<Model::PlayerStates::GlobalScreenState>(), nullptr);

    const std::vector<std::string> answers = {"s3e2-start-008 answer 0",
                                              "s3e2-challenge-003 answer 2"};
    EXPECT_EQ(visited, answers);
    EXPECT_EQ(Text(Season().current_build), "Challenge");
    EXPECT_EQ(Text(Season().current_node), "s3e2-challenge-010");
    EXPECT_EQ(Text(Season().bg), "Beach_Arena");
    EXPECT_EQ(Text(Season().bg_direction), "transition to right");
    EXPECT_EQ(Text(Season().music), "Theme_Drums");
    EXPECT_EQ(Storage().diamonds.Value(), 10);
    EXPECT_TRUE(view->Model->PurchasesExists("s3e2-challenge-003", 2));
    const EpisodeData* stored = Season().episodes.Find("episode 2");
    ASSERT_NE(stored, nullptr);
    ASSERT_NE(stored->markers.Find("took_shell"), nullptr);
    EXPECT_TRUE(stored->markers.Find("took_shell")->Value());
    ASSERT_NE(stored->relationships.Find("rafe"), nullptr);
    EXPECT_EQ(stored->relationships.Find("rafe")->Value(), 2.0f);
    ASSERT_NE(stored->relationships.Find("noor"), nullptr);
    EXPECT_EQ(stored->relationships.Find("noor")->Value(), 2.0f);
    // rafe and noor tie at 2: noor's higher priority wins the comparison.
    EXPECT_TRUE(Holds(path, "s3e2-challenge-009"));
    EXPECT_FALSE(Holds(path, "s3e2-challenge-008"));
    // The flag of the first episode held, and the item waited for its tap.
    EXPECT_TRUE(Holds(path, "s3e2-start-004"));
    EXPECT_FALSE(Holds(path, "s3e2-start-005"));
    EXPECT_TRUE(Holds(path, "s3e2-start-007"));
}

// Passes requests on to the real client and records them, so a test sees what reached the server
// and in which order. Main thread only, like the client's callbacks.
class RecordingHttp : public Platform::IHttp {
public:
    explicit RecordingHttp(Platform::IHttp& inner) : _inner(inner) {}

    struct Sent {
        std::string url;
        std::string body;
        long status = 0;  // 0 until answered
    };
    std::vector<Sent> sent;
    int updatesInFlight = 0;
    int mostUpdatesInFlight = 0;

    Platform::HttpTransferPtr Send(Platform::HttpRequest request,
                                   Platform::HttpCallback done) override {
        const size_t index = sent.size();
        const bool update = request.url.ends_with("/update");
        sent.push_back(Sent{request.url, request.body});
        if (update) {
            mostUpdatesInFlight = std::max(mostUpdatesInFlight, ++updatesInFlight);
        }
        return _inner.Send(std::move(request),
                           [this, index, update, done](const Platform::HttpResponse& response) {
                               sent[index].status = response.status;
                               updatesInFlight -= update ? 1 : 0;
                               if (done) {
                                   done(response);
                               }
                           });
    }

private:
    Platform::IHttp& _inner;
};

// The same reading with the document loaded from and uploaded to the reference server.
class PlaythroughServerTest : public PlaythroughSampleTest {
protected:
    PlaythroughServerTest() {
        const auto start = *EncoreServer::TimeText::Parse("2024-05-01T10:00:00Z");
        EncoreServer::ServerOptions options;
        options.databasePath = (dataDir / "server.db").string();
        options.logLevel = EncoreServer::LogLevel::None;
        options.clock = std::make_shared<EncoreServer::ManualClock>(start);
        backend = std::make_unique<EncoreServer::Server>(options);
        const auto started = backend->Start();
        EXPECT_TRUE(started.Ok()) << started.error;
        client = std::make_unique<httplib::Client>("127.0.0.1", started.port);
        client->set_read_timeout(10, 0);
        TimeManager::SetClock([start] { return start; });
        GameCore::config()._serverUrl = backend->BaseUrl();
        GameCore::server().SetHttp(&recorder);
        GameCore::server().InitServerRequestMap();
        GameCore::windowManager().SetTemplates({ErrorWindow::MakePrefab()});
        GameCore::playerInfo().SetSeasons(GameData::Builtin().StorageSeasons());
        GameCore::playerInfo().Attach(&uploader);
    }
    ~PlaythroughServerTest() override {
        GameCore::playerInfo().Detach(&uploader);
        engine.reset();
        client.reset();
        backend.reset();
        TimeManager::SetClock({});
    }

    // Steps the engine until `done` holds, for at most 10 s of real time.
    bool PumpUntil(const std::function<bool()>& done) { return engine->RunUntil(done, 10.0); }
    static bool QueueEmpty() { return GameCore::server().queueOfRequests.empty(); }

    // The document the server holds for `id`, read with the secret the game kept.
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

    // Index of the first recorded update whose body contains `text`, or -1.
    int FirstUpdateWith(const std::string& text) const {
        for (size_t i = 0; i < recorder.sent.size(); ++i) {
            const auto& s = recorder.sent[i];
            if (s.url.ends_with("/update") && s.body.find(text) != std::string::npos) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    std::unique_ptr<EncoreServer::Server> backend;
    std::unique_ptr<httplib::Client> client;
    Observer::ServerObserver uploader;
    std::shared_ptr<Platform::CurlHttp> curl =
        std::make_shared<Platform::CurlHttp>([](std::function<void()> work) {
            if (Engine::Engine::HasCurrent()) {  // nothing is in flight once the engine is gone
                Engine::Engine::Current().Post(std::move(work));
            }
        });
    std::shared_ptr<AccountSecrets> secrets =
        std::make_shared<AccountSecrets>(AccountSecrets::DefaultFile());
    AuthorizingHttp authorizing{curl, secrets};
    RecordingHttp recorder{authorizing};
};

TEST_F(PlaythroughServerTest, TheProgressOfTheReadingReachesTheServer) {
    bool loaded = false;
    GameCore::playerInfo().LoadNewUser("reader", [&] { loaded = true; });
    ASSERT_TRUE(PumpUntil([&] { return loaded && QueueEmpty(); }));
    PlaceAtTheSecondEpisode();
    GameCore::playerInfo().Notify();
    ASSERT_TRUE(PumpUntil(QueueEmpty));

    Open();
    Play();
    ASSERT_NE(player().StateAs<Model::PlayerStates::GlobalScreenState>(), nullptr);
    ASSERT_TRUE(PumpUntil(QueueEmpty));

    const nlohmann::json stored = ServerDocument("reader");
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["diamonds"], 10);
    const nlohmann::json purchase = {{"node", "s3e2-challenge-003"}, {"answer", 2}};
    EXPECT_EQ(stored["Purchases"], nlohmann::json::array({purchase}));
    const nlohmann::json& season = stored["seasons"]["s3"];
    EXPECT_EQ(season["current_build"], "Challenge");
    EXPECT_EQ(season["current_node"], "s3e2-challenge-010");
    EXPECT_EQ(season["music"], "Theme_Drums");
    EXPECT_EQ(season["episodes"]["episode 2"]["markers"]["took_shell"], true);
    EXPECT_EQ(season["episodes"]["episode 2"]["relationships"]["noor"], 2.0);

    // The uploads went one at a time, each answered successfully, the purchase before the
    // position where the reading stopped.
    EXPECT_EQ(recorder.mostUpdatesInFlight, 1);
    for (const auto& request : recorder.sent) {
        EXPECT_EQ(request.status, 200) << request.url << " " << request.body;
    }
    const int purchaseUpload = FirstUpdateWith("s3e2-challenge-003");
    const int stopUpload = FirstUpdateWith("s3e2-challenge-010");
    ASSERT_GE(purchaseUpload, 0);
    ASSERT_GE(stopUpload, 0);
    EXPECT_LT(purchaseUpload, stopUpload);
}

TEST_F(PlaythroughSampleTest, ReopeningMidEpisodeResumesAtTheSavedNode) {
    Season().current_node.SetValue("s3e2-start-008");
    Open();
    EXPECT_EQ(NodeId(), "s3e2-start-008");
    Play();
    EXPECT_NE(player().StateAs<Model::PlayerStates::GlobalScreenState>(), nullptr);
}

}  // namespace

#endif
