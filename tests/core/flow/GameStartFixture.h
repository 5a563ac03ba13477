// A whole game start against the reference server on 127.0.0.1, serving the packed sample
// content from a database in the test's data directory, with a sign-in provider that declines
// unless told otherwise. The engine runs on the manual clock; waits for the server are bounded.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "backend/SignInTokens.h"
#include "core/CoreFixture.h"
#include "core/base/SystemConstants.h"
#include "core/flow/App.h"
#include "core/flow/GameScenes.h"
#include "core/flow/GuestId.h"
#include "core/flow/LaunchSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/Preferences.h"
#include "server/Server.h"
#include "support/GameStart.h"

class GameStartFixture : public CoreFixture {
protected:
    GameStartFixture() : content(ENCORE_PACKED_CONTENT_DIR) { EXPECT_TRUE(StartServer(0)); }

    ~GameStartFixture() override {
        engine.reset();  // the request queue and its client go before the server
        server.reset();
        App::UploadObserverFactory() = {};
        Platform::AnalyticsLog::ResetShared();
    }

    // Serves the packed sample content from a database in the data directory.
    bool StartServer(int port) {
        server.reset();
        EncoreServer::ServerOptions options;
        options.port = port;
        options.databasePath = (dataDir / "server.db").string();
        options.contentFolder = content.string();
        options.logLevel = EncoreServer::LogLevel::None;
        options.signInKey = GameStart::kSignInKey;  // what the scripted sign-in signs with
        server = std::make_unique<EncoreServer::Server>(options);
        const auto started = server->Start();
        EXPECT_TRUE(started.Ok()) << started.error;
        serverPort = started.port;
        return started.Ok();
    }

    // A new run of the game over the data directory (or `device`'s, another device of the same
    // server), as the front end starts it: the guest id is the installation id kept there.
    void StartGame(const std::filesystem::path& device = {}) {
        engine.reset();
        const std::filesystem::path directory = device.empty() ? dataDir : device;
        Platform::DataDirectory::SetRoot(directory);
        SignInTokens::Shared().Clear();  // a new process knows none
        SingletonRegistry::DropAll();
        Platform::Preferences::ResetShared();
        Platform::AnalyticsLog::ResetShared();
        engine = std::make_unique<Engine::Engine>();
        launch.serverUrl = "http://127.0.0.1:" + std::to_string(serverPort);
        launch.dataDirectory = directory;
        Flow::GuestId::Read(launch);
        engine->scenes().LoadScene(Flow::RegisterGameScenes(*engine, launch));
        engine->Step(Engine::Engine::kDefaultFrameTime);
    }

    // Steps the engine until `done` holds, for at most 30 s of real time, noting the fullest the
    // loading screen's bar was seen and the last notice it showed.
    bool RunUntil(const std::function<bool()>& done) {
        return engine->RunUntil(
            [&] {
                if (Engine::GameObject* bar = engine->Find("Progress")) {
                    if (const auto* image = bar->GetComponent<Engine::Image>()) {
                        fullestBar = std::max(fullestBar, image->fillAmount);
                    }
                }
                if (Engine::GameObject* notice = engine->Find("Notice")) {
                    seenNotice = notice->GetComponent<Engine::Text>()->text();
                }
                return done();
            },
            30.0);
    }

    static bool InEpisodePlayer() { return GameStart::InEpisodePlayer(); }
    static bool InMainMenu() { return GameStart::InMainMenu(); }
    // A start to the main menu, then its "Continue" into the current episode.
    bool StartIntoTheEpisode() {
        StartGame();
        return RunUntil(InMainMenu) && ContinueTheStory();
    }
    // The main menu's "Continue" (once it takes presses), into the episode player.
    bool ContinueTheStory() {
        return RunUntil([this] { return Engine::Input::Tap(*engine, "ContinueButton"); }) &&
               RunUntil(InEpisodePlayer);
    }
    bool ErrorScreenUp() const {
        return engine->scenes().GetSceneByName(Constants::System::kInternetErrorScene) != nullptr;
    }

    GameStart::ScriptedSignIn signIn;
    std::filesystem::path content;
    std::unique_ptr<EncoreServer::Server> server;
    int serverPort = 0;
    Flow::LaunchSettings launch;
    float fullestBar = 0.0f;
    std::string seenNotice;
};
