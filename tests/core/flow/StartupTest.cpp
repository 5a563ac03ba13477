// The game's start against the reference server on 127.0.0.1 with a temporary data directory: a
// fresh start enters the main menu with a loaded document and the posters, and records the
// session start in both analytics files; the main menu's stand-in opens the current episode; a
// second start over the same data directory is the same account, with what the first run saved on
// quitting (a damaged copy of the guest id does not change that; only both damaged make a new
// guest, said on the loading screen); with the server down, or a bundle missing on it, the
// connection error screen comes up, and its retry once the server can answer carries on. The engine
// runs on the manual clock; waits for the server are bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/NewInternetManager.h"
#include "content/NewBundlesManager.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/base/SystemConstants.h"
#include "core/flow/App.h"
#include "core/flow/GameScenes.h"
#include "core/flow/GameStartFixture.h"
#include "core/flow/GuestId.h"
#include "core/flow/LaunchSettings.h"
#include "core/flow/LoadingScreen.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/GlobalScreenState.h"
#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/values/SeasonData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/AnalyticsLog.h"
#include "server/Server.h"
#include "story/player/EpisodeModel.h"
#include "support/GameStart.h"

namespace {

class StartupTest : public GameStartFixture {
protected:
    // What an episode's end does: `next` becomes the current episode, then the main menu (a
    // stand-in here) opens.
    bool EndTheEpisodeInto(int next) {
        Model::Scenes::EpisodeModel().SetCurrentEpisodeInt(next);
        Managers::PlayerManager::PlayerManager::FromGameManager()->_player->TransitionTo(
            std::make_shared<Model::PlayerStates::MainMenuState>());
        return RunUntil([this] { return engine->scenes().GetSceneByName("MainMenu"); });
    }
    static bool QueueEmpty() { return GameCore::server().queueOfRequests.empty(); }
    // Removes the data directory as a player would while the game runs: the request queue's
    // writer may be renaming a file in it at that moment, which fails one pass of the removal.
    void RemoveDataDirectory() const {
        std::error_code ec;
        for (int pass = 0; pass < 100; ++pass) {
            std::filesystem::remove_all(dataDir, ec);
            if (!ec) {
                return;
            }
        }
        ADD_FAILURE() << "cannot remove the data directory: " << ec.message();
    }

    // The fresh start's end state: the guest's document loaded, the newest season's posters
    // and the current season's (the third) there, the bar seen at its last step.
    void ExpectMainMenu() {
        ASSERT_NE(GameCore::playerInfo().Storage, nullptr);
        EXPECT_EQ(GameCore::playerInfo().Storage->id.Value(), NullableString(launch.guestId));
        EXPECT_NE(GameCore::bundles().FindBundle("posters_s4"), nullptr);
        EXPECT_NE(GameCore::bundles().FindBundle("posters_s3"), nullptr);
        EXPECT_FLOAT_EQ(fullestBar, 11.0f / 12.0f);
    }
    // The episode's end state: the bundles of a new account's current episode (the first of
    // season 3) there.
    void ExpectEpisodeOpened() {
        EXPECT_NE(GameCore::bundles().FindBundle("episode 1_s3"), nullptr);
        EXPECT_NE(GameCore::bundles().FindBundle("characters_s3"), nullptr);
    }
};

TEST_F(StartupTest, AFreshStartEntersTheMainMenuWhichOpensTheCurrentEpisode) {
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    ExpectMainMenu();
    EXPECT_FALSE(ErrorScreenUp());
    ASSERT_TRUE(ContinueTheStory());
    ExpectEpisodeOpened();
}

TEST_F(StartupTest, ASecondStartIsTheSameAccountWithWhatTheFirstSavedOnQuitting) {
    StartGame();
    ASSERT_TRUE(RunUntil([] { return InMainMenu() && QueueEmpty(); }));
    const std::string firstId = launch.guestId;
    // Changed without an upload of its own: only the quit hook sends it.
    NewStorage& storage = *GameCore::playerInfo().Storage;
    const int gems = storage.diamonds.Value() + 7;
    storage.diamonds.SetValue(gems);
    Platform::Preferences::Shared().SetInt("startupTestKey", 3);
    engine->SendApplicationQuit();
    ASSERT_TRUE(RunUntil(QueueEmpty));

    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    EXPECT_EQ(launch.guestId, firstId);
    ASSERT_NE(GameCore::playerInfo().Storage, nullptr);
    EXPECT_EQ(GameCore::playerInfo().Storage->id.Value(), NullableString(firstId));
    EXPECT_EQ(GameCore::playerInfo().Storage->diamonds.Value(), gems);
    EXPECT_EQ(Platform::Preferences::Shared().GetInt("startupTestKey"), 3);
}

TEST_F(StartupTest, ANewGuestMadeForDamagedGuestFilesIsSaidOnTheLoadingScreenAndInRed) {
    const struct {
        const char* name;
        std::vector<const char*> damaged;
        bool sameGuest;
    } cases[] = {
        {"the session record damaged", {"analytics_session.json"}, true},
        {"the other copy damaged", {"installation_id.json"}, true},
        {"both damaged", {"analytics_session.json", "installation_id.json"}, false},
    };
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = launch.guestId;
        for (const char* file : c.damaged) {
            std::ofstream(dataDir / file) << "{damaged";
        }
        log.clear();
        seenNotice.clear();
        StartGame();
        ASSERT_TRUE(RunUntil(InMainMenu));
        EXPECT_EQ(launch.guestId == before, c.sameGuest);
        EXPECT_EQ(seenNotice, c.sameGuest ? "" : Flow::GuestId::kLostNotice);
        EXPECT_EQ(Logged("<color=#FF0000>[GuestId] :: Read :: the saved guest id is damaged"),
                  !c.sameGuest);
    }
}

TEST_F(StartupTest, AKeptGuestIdTheServerWouldRefuseIsDamagedAndANewGuestPlays) {
    const struct {
        const char* name;
        std::string id;
    } cases[] = {
        {"a quote", "guest\"1"},
        {"100 000 characters", std::string(100000, 'g')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* file : {"analytics_session.json", "installation_id.json"}) {
            std::ofstream(dataDir / file) << nlohmann::json{{"installation_id", c.id}}.dump();
        }
        seenNotice.clear();
        StartGame();
        EXPECT_NE(launch.guestId, c.id);
        ASSERT_TRUE(RunUntil(InMainMenu));
        EXPECT_FALSE(ErrorScreenUp());
        EXPECT_EQ(seenNotice, Flow::GuestId::kLostNotice);
    }
}

TEST_F(StartupTest, ADataDirectoryRemovedWhilePlayingKeepsTheGuestOnceTheGamePausesOrQuits) {
    const struct {
        const char* name;
        void (*notice)(Engine::Engine&);
    } cases[] = {
        {"pause", [](Engine::Engine& e) { e.SendApplicationPause(true); }},
        {"focus loss", [](Engine::Engine& e) { e.SendApplicationFocus(false); }},
        {"quit", [](Engine::Engine& e) { e.SendApplicationQuit(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        ASSERT_TRUE(RunUntil(InMainMenu));
        const std::string guest = launch.guestId;
        RemoveDataDirectory();
        c.notice(*engine);

        StartGame();
        EXPECT_EQ(launch.guestId, guest);
        EXPECT_EQ(launch.guestNotice, "");
    }
}

TEST_F(StartupTest, AGameStartRecordsTheSessionStartInBothAnalyticsFiles) {
    const struct {
        const char* file;
        const char* event;
    } cases[] = {
        {"analytics_events.jsonl", "Session_start"},
        {"product_log.jsonl", "Session start"},
    };
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    for (const auto& c : cases) {
        const auto entries = Platform::AnalyticsLog(dataDir / c.file).Entries();
        const auto sessionStart = std::find_if(entries.begin(), entries.end(), [&](const auto& e) {
            return e.value("event", "") == c.event;
        });
        ASSERT_NE(sessionStart, entries.end()) << c.file;
        EXPECT_EQ(sessionStart->value("user_id", ""), launch.guestId) << c.file;
    }
}

TEST_F(StartupTest, GoingToTheBackgroundOrLosingFocusWritesThePreferences) {
    const struct {
        const char* name;
        void (*notice)(Engine::Engine&);
    } cases[] = {
        {"pause", [](Engine::Engine& e) { e.SendApplicationPause(true); }},
        {"focus loss", [](Engine::Engine& e) { e.SendApplicationFocus(false); }},
    };
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    int value = 0;
    for (const auto& c : cases) {
        Platform::Preferences::Shared().SetInt("startupTestKey", ++value);
        c.notice(*engine);
        // What the file holds, not what the store has in memory.
        Platform::Preferences::ResetShared();
        EXPECT_EQ(Platform::Preferences::Shared().GetInt("startupTestKey"), value) << c.name;
    }
}

TEST_F(StartupTest, WithTheServerDownTheErrorScreenComesUpAndItsRetryCarriesOn) {
    const int port = serverPort;
    server->Stop();
    StartGame();
    ASSERT_TRUE(RunUntil([this] { return ErrorScreenUp(); }));
    EXPECT_EQ(GameCore::playerInfo().Storage, nullptr);
    // The screen stays up and nothing moves on while the server is away.
    engine->RunFor(2.0);
    EXPECT_TRUE(ErrorScreenUp());
    EXPECT_FALSE(InMainMenu());

    ASSERT_TRUE(StartServer(port));
    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    ASSERT_TRUE(RunUntil(InMainMenu));
    ExpectMainMenu();
    EXPECT_FALSE(ErrorScreenUp());
}

}  // namespace

TEST_F(StartupTest, ABundleMissingOnTheServerStopsTheDownloadAndTheRetryFetchesOnlyWhatIsLeft) {
    const std::filesystem::path partial = dataDir / "content";
    std::filesystem::copy(content, partial);
    for (const char* file : {"episode 1_s3", "episode 1_s3.manifest"}) {
        std::filesystem::rename(partial / file, dataDir / file);
    }
    content = partial;
    ASSERT_TRUE(StartServer(0));
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    // What a stand-in screen's "Go on" opens: the episode download.
    fullestBar = 0.0f;
    engine->scenes().LoadScene(Flow::LoadingScreen::kEpisodeSceneName);
    ASSERT_TRUE(RunUntil([this] { return ErrorScreenUp(); }));
    ASSERT_NE(GameCore::playerInfo().Storage, nullptr);
    EXPECT_LT(fullestBar, 1.0f);
    // Downloads already under way when the episode's manifest failed still land.
    ASSERT_TRUE(RunUntil([] { return GameCore::bundles().FindBundle("characters_s3"); }));

    for (const char* file : {"episode 1_s3", "episode 1_s3.manifest"}) {
        std::filesystem::rename(dataDir / file, partial / file);
    }
    server->RescanContent();
    log.clear();
    ASSERT_TRUE(Engine::Input::Tap(*engine, "RetryButton"));
    ASSERT_TRUE(RunUntil(InEpisodePlayer));
    ExpectEpisodeOpened();
    EXPECT_FLOAT_EQ(fullestBar, 1.0f);
    // The account and the bundles already there were kept, not fetched again.
    EXPECT_FALSE(Logged("Loading user started"));
    EXPECT_FALSE(Logged("/bundles/characters_s3"));
    EXPECT_TRUE(Logged("/bundles/episode%201_s3"));
}

TEST_F(StartupTest, AnEpisodeEndingInTheMainMenuGoesOnWithTheNextEpisodeFromIt) {
    ASSERT_TRUE(StartIntoTheEpisode());
    ASSERT_TRUE(EndTheEpisodeInto(2));
    log.clear();

    ASSERT_TRUE(RunUntil([this] { return Engine::Input::Tap(*engine, "ContinueButton"); }));
    ASSERT_TRUE(RunUntil(InEpisodePlayer));
    EXPECT_NE(GameCore::bundles().FindBundle("episode 2_s3"), nullptr);
    EXPECT_FALSE(Logged("Loading user started")) << "the account stays loaded";
}

TEST_F(StartupTest, AHubDialogueIsPlayedInTheEpisodeWithTheHubStillStored) {
    ASSERT_TRUE(StartIntoTheEpisode());
    // What an end node into the hub does.
    Managers::PlayerManager::PlayerManager::FromGameManager()->_player->TransitionTo(
        std::make_shared<Model::PlayerStates::GlobalScreenState>(
            std::vector<Dialogue::Characters>{{"WithStar", "Rafe", "Villa"}}, "episode 1", "Start",
            "Villa_Terrace"));
    ASSERT_TRUE(RunUntil([this] { return engine->Find("WithStarVilla") != nullptr; }));

    ASSERT_TRUE(Engine::Input::Tap(*engine, "Kind"));
    ASSERT_TRUE(RunUntil(InEpisodePlayer));
    EXPECT_EQ(Model::Scenes::EpisodeModel().CurrentBuild(), "Villa");
    const SeasonData& season = *GameCore::playerInfo().Storage->FindSeason("s0");
    EXPECT_EQ(season.inactive_buttons.Value().value_or(""), "WithStarVilla\n");
    EXPECT_NE(season.globalscreen.Value().value_or(""), "") << "kept for the way back";
}

TEST_F(StartupTest, AnEpisodeTheContentDoesNotHaveYetEndsTheStoryForNowWithoutAnErrorScreen) {
    // Into the episode as a stand-in's "Go on" takes the player, without the menu's ticket.
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    engine->scenes().LoadScene(Flow::LoadingScreen::kEpisodeSceneName);
    ASSERT_TRUE(RunUntil(InEpisodePlayer));
    ASSERT_TRUE(EndTheEpisodeInto(4));  // the sample content has three episodes of this season
    ASSERT_TRUE(RunUntil([this] { return Engine::Input::Tap(*engine, "ContinueButton"); }));

    // The menu's calendar shows its last page, which says that more is coming.
    const auto announced = [this] {
        for (const Engine::Text* text : engine->FindObjectsOfType<Engine::Text>()) {
            if (text->text() == "New episodes of Summer Heat are on their way.") {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(RunUntil(announced));
    engine->RunFor(1.0);
    EXPECT_FALSE(ErrorScreenUp());
    EXPECT_FALSE(Logged("/bundles/episode%204_s3"));
}
