// The application object: the wait for the social SDK before the preloader, and what going to the
// background, losing focus and quitting do.
#include "core/flow/App.h"

#include <gtest/gtest.h>

#include "analytics/AnalyticsManager.h"
#include "backend/GameData.h"
#include "core/CoreFixture.h"
#include "core/base/EnumUtils.h"
#include "core/base/GameCore.h"
#include "core/flow/NotificationsManager.h"
#include "core/player/PlayerManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/TimeManager.h"
#include "social/FacebookManager.h"

namespace {

using namespace std::chrono_literals;
// Checks the application object by building the first scene by hand, with a preloader scene that
// holds only a marker object. StartGame loads scene 0, then each test steps frames or sends the
// engine a pause, focus or quit event. Results show in three places: whether PreloaderRoot exists,
// the uploads counter fed by the observer factory, and the pending list of the shared notification
// service, whose clock stands still at kNow. A test that changes sdkStartsInitialised must do so
// before StartGame, because the scene callback reads it while building.
const std::chrono::system_clock::time_point kNow{std::chrono::hours(24 * 20000)};

// Adds one to the test's own counter on each Update and never runs the callback it is handed. It
// holds a reference, so the counter must outlive the observer.
class CountingObserver : public Observer::IObserver {
public:
    explicit CountingObserver(int& count) : _count(count) {}
    void Update(Observer::ISubject&, const std::function<void()>&) override { ++_count; }

private:
    int& _count;
};

class AppTest : public CoreFixture {
protected:
    AppTest() {
        Platform::LocalNotifications::Shared().SetClock([] { return kNow; });
        engine->scenes().Register(0, "GameManager", [this](Engine::Scene&) {
            Engine::GameObject& ui = engine->CreateObject("UI");
            Engine::GameObject& gameManager = engine->CreateObject("GameManager");
            gameManager.AddComponent<App>().ui = &ui;
            gameManager.AddComponent<Managers::PlayerManager::PlayerManager>();
            gameManager.AddComponent<NotificationsManager>();
            engine->CreateObject("FacebookManager").AddComponent<FacebookManager>().autoInitialize =
                sdkStartsInitialised;
        });
        engine->scenes().Register(
            1, "Preloader", [this](Engine::Scene&) { engine->CreateObject("PreloaderRoot"); });
        App::UploadObserverFactory() = [this] {
            return std::make_unique<CountingObserver>(uploads);
        };
    }
    // The factory is static and its lambda captures this fixture, so leaving it set would let a
    // later test call into a destroyed object.
    ~AppTest() override { App::UploadObserverFactory() = nullptr; }

    void StartGame() {
        engine->scenes().LoadScene(0);
        engine->Step(0.016f);
    }
    bool PreloaderLoaded() const { return engine->Find("PreloaderRoot") != nullptr; }
    // Replaces the whole document, so call it after StartGame and before the event under test.
    void GiveStorageWithTickets(int tickets) {
        PlayerInfo::Get().Storage =
            std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(), nullptr);
        PlayerInfo::Get().Storage->tickets.SetValue(tickets);
    }

    bool sdkStartsInitialised = true;
    int uploads = 0;
};

}  // namespace

// Thirty frames without the SDK must not load anything; one frame after it completes must.
TEST_F(AppTest, WaitsForTheSocialSdkOneCheckPerFrameThenLoadsThePreloader) {
    sdkStartsInitialised = false;
    StartGame();
    engine->RunFrames(30);
    EXPECT_FALSE(PreloaderLoaded()) << "no preloader while the SDK is not initialised";
    EXPECT_EQ(engine->targetFrameRate(), 60);

    GameCore::fb().CompleteInitialization();
    engine->Step(0.016f);  // the check sees it and requests the load, applied at frame end
    EXPECT_TRUE(PreloaderLoaded());
    EXPECT_NE(engine->Find("GameManager"), nullptr) << "the application object survives";
    EXPECT_NE(engine->Find("UI"), nullptr) << "and so does the interface root";
}

// Peek only looks and never creates, so a non-null result means the start itself made the service.
TEST_F(AppTest, StartServicesExistOnceTheFirstSceneHasLoaded) {
    StartGame();
    EXPECT_NE(AnalyticsManager::Peek(), nullptr);
    EXPECT_NE(TimeManager::Peek(), nullptr);
    EXPECT_NE(EnumUtils::Peek(), nullptr);
}

TEST_F(AppTest, SimulatedSdkInitialisesOnItsOwnAndThePreloaderFollows) {
    StartGame();
    engine->RunFrames(3);
    EXPECT_TRUE(PreloaderLoaded());
}

// One upload for the pause and one for the lost focus make 2.
TEST_F(AppTest, GoingToTheBackgroundOrLosingFocusUploadsTheDocument) {
    StartGame();
    engine->SendApplicationPause(true);
    engine->SendApplicationFocus(false);
    EXPECT_EQ(uploads, 2);
    engine->SendApplicationPause(false);
    engine->SendApplicationFocus(true);
    EXPECT_EQ(uploads, 2) << "coming back does nothing here";
}

struct QuitCase {
    const char* name;
    std::optional<int> tickets;  // none: no document loaded
    bool remindsOfTickets;
};

class QuitTest : public AppTest, public ::testing::WithParamInterface<QuitCase> {};

// With 0 tickets the quit uploads once and leaves one reminder at kNow + 4h. With no document it
// still uploads once, but a missing document does not count as zero tickets, so nothing is
// scheduled.
TEST_P(QuitTest, QuittingUploadsAndRemindsOfTicketsOnlyWhenThereAreNone) {
    const QuitCase& test = GetParam();
    StartGame();
    if (test.tickets) {
        GiveStorageWithTickets(*test.tickets);
    }
    engine->SendApplicationQuit();
    EXPECT_EQ(uploads, 1);
    auto pending = Platform::LocalNotifications::Shared().Pending();
    if (!test.remindsOfTickets) {
        EXPECT_TRUE(pending.empty());
        return;
    }
    // Stops the test here on a wrong count, since the lines below index the first entry.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.title, "Your tickets are ready!");
    EXPECT_EQ(pending[0].notification.channel, "notif1");
    EXPECT_EQ(pending[0].notification.fireTime, kNow + 4h);
}

// The last argument names each case after its name field, so a failure reads NoTickets instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Cases, QuitTest,
                         ::testing::Values(QuitCase{"ThreeTickets", 3, false},
                                           QuitCase{"NoTickets", 0, true},
                                           QuitCase{"NoDocument", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });
