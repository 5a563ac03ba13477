// The apology window: its rows follow the configured reward, confirming records the apology and
// gives the reward once after the icons' flight (or a short beat without a reward), and a
// recorded apology is not offered again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/PlayerInfoFixture.h"
#include "menus/SorryWindow.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/widgets/Image.h"
#include "platform/services/FakeHttp.h"
#include "platform/services/RemoteConfig.h"

namespace {

// The fixture puts the apology window on top of a real player document and a remote config served
// by a fake HTTP client. SetSorry publishes the setting first, then OpenWindow instantiates the
// prefab, shows it and lets one frame pass. From there a test taps buttons by object name and
// moves time through the engine. Results are read from three places: the player storage, the icons
// under the window, and the log of view switches.
class SorryWindowTest : public CoreFixture {
protected:
    // The document starts with one diamond and one ticket, so a reward shows up as a difference
    // from a balance that is not zero. The observer is attached only once the document is loaded.
    SorryWindowTest() {
        PlayerInfo& info = GameCore::playerInfo();
        info.SetSeasons(GameData::Builtin().StorageSeasons());
        EXPECT_TRUE(info.LoadFromJSON(R"({"data":{"id":"p","diamonds":1,"tickets":1}})").Ok());
        info.Attach(&uploads);
    }
    // The player info and the configuration are reached through GameCore, while the observer and
    // the HTTP client's callback belong to this fixture. Both links are cut here, before the
    // members are destroyed, and the remote config goes before the engine that its client posts
    // to.
    ~SorryWindowTest() override {
        GameCore::playerInfo().Detach(&uploads);
        GameCore::config().SetRemoteConfig(nullptr);
        engine.reset();
    }

    // Remote settings whose "Sorry" value is `sorry`.
    void SetSorry(const std::string& sorry) {
        // Work is handed to the engine's queue instead of running on the spot, so a response needs
        // frames to arrive. The RunFrames call at the end of this method gives it those frames.
        http = std::make_shared<Platform::FakeHttp>(
            [this](std::function<void()> work) { engine->Post(std::move(work)); });
        // The value is itself JSON text stored as a string, so dumping the settings escapes it a
        // second time. The handler captures its own copy because it is called after this method's
        // locals may be gone.
        const nlohmann::json settings = {{"Sorry", sorry}};
        http->SetHandler([settings](const Platform::HttpRequest&) {
            return std::optional(Platform::FakeHttp::Ok(settings.dump()));
        });
        auto remote = std::make_unique<Platform::RemoteConfig>(http, "http://config.test",
                                                               dataDir / "remote_config.json");
        // The fetch has to start before the next line, which moves the object away and leaves
        // `remote` empty.
        remote->FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
        GameCore::config().SetRemoteConfig(std::move(remote));
        engine->RunFrames(2);
    }

    SorryWindow& OpenWindow() {
        Engine::GameObject& root = engine->Instantiate(SorryWindow::MakePrefab());
        auto* window = root.GetComponent<SorryWindow>();
        // Set before Show, so a switch made while the window opens would be logged as well.
        window->setUpdateViewEnabled = [this](bool enabled) { viewSwitches.push_back(enabled); };
        EXPECT_TRUE(window->Show());
        engine->RunFrames(1);
        return *window;
    }

    // Flying icons under the window that are on their way, by sprite name.
    static std::vector<std::string> FlyingIcons(const SorryWindow& window) {
        std::vector<std::string> icons;
        for (auto* image : window.gameObject().GetComponentsInChildren<Engine::Image>()) {
            // The sprite check comes before the name is read, since an image may have no sprite.
            // The result keeps the order in which the engine lists the children, and the test
            // compares that order too.
            if (image->gameObject().name == "FlyBonus" && image->sprite != nullptr) {
                icons.push_back(image->sprite->name);
            }
        }
        return icons;
    }

    static NewStorage& storage() { return *GameCore::playerInfo().Storage; }

    RecordingObserver uploads;  // answers every upload at once
    std::shared_ptr<Platform::FakeHttp> http;
    // Each value passed to setUpdateViewEnabled, in call order.
    std::vector<bool> viewSwitches;
};

TEST_F(SorryWindowTest, ConfirmingGivesTheRewardOnceAfterTheFlight) {
    struct Case {
        int gems;
        int tickets;
        // Seconds from confirming to the reward.
        double delay;
        bool gemRow;
        bool ticketRow;
        std::vector<std::string> icons;
    };
    // A reward of either kind waits 1.35 s and an empty one 0.1 s. A row with a zero amount is
    // hidden and sends no icon.
    const Case cases[] = {
        {0, 5, 1.35, false, true, {"Ticket"}},
        {0, 0, 0.1, false, false, {}},
        {3, 2, 1.35, true, true, {"Diamond", "Ticket"}},
    };
    int number = 0;
    for (const Case& c : cases) {
        // The player storage lives on through the loop, so each case needs an id that has not been
        // recorded yet.
        const std::string id = "apology-" + std::to_string(++number);
        SCOPED_TRACE(id);
        SetSorry(nlohmann::json{{"id", id},
                                {"title", "Sorry!"},
                                {"infoText", "We were down."},
                                {"gems", c.gems},
                                {"tickets", c.tickets}}
                     .dump());
        // Balances carry over from case to case, so they are read afresh. Starting from one each,
        // the tickets go 1, 6, 6, 8 and the diamonds 1, 1, 1, 4.
        const int gems = storage().diamonds.Value();
        const int tickets = storage().tickets.Value();
        viewSwitches.clear();
        SorryWindow& window = OpenWindow();
        EXPECT_EQ(window.title->text(), "Sorry!");
        // The text is filled in even for an amount of 0, when its row is hidden.
        EXPECT_EQ(window.ticketsText->text(), std::to_string(c.tickets));
        EXPECT_EQ(window.gemsHolder->activeSelf(), c.gemRow);
        EXPECT_EQ(window.ticketsHolder->activeSelf(), c.ticketRow);

        ASSERT_TRUE(Engine::Input::Tap(*engine, "ConfirmButton"));
        Engine::Input::Tap(*engine, "ConfirmButton");  // a second press gives nothing more
        EXPECT_TRUE(storage().CheckForSorryArray(id)) << "recorded at once";
        EXPECT_EQ(FlyingIcons(window), c.icons);
        EXPECT_EQ(viewSwitches, std::vector<bool>{false});
        // The reward is pinned to a window of 0.05 s on either side of the delay. For 1.35 the
        // balances must be unchanged at 1.30 and complete at 1.40; for 0.1 the two checks fall at
        // 0.05 and 0.15.
        engine->RunFor(c.delay - 0.05);
        EXPECT_EQ(storage().diamonds.Value(), gems);
        EXPECT_EQ(storage().tickets.Value(), tickets);
        engine->RunFor(0.1);
        EXPECT_EQ(storage().diamonds.Value(), gems + c.gems);
        EXPECT_EQ(storage().tickets.Value(), tickets + c.tickets);
        // The view is switched back on by the time the reward is in, and only once despite the two
        // presses.
        EXPECT_EQ(viewSwitches, (std::vector<bool>{false, true}));
        engine->RunFor(0.5);
        EXPECT_FALSE(window.gameObject().activeSelf()) << "closed after the reward";
        // The closed window is only inactive. It is destroyed, with a frame to finish, so that the
        // next case starts without an older ConfirmButton in the scene.
        engine->Destroy(window.gameObject());
        engine->RunFrames(1);
    }
}

// An empty object and text that does not parse both count as no offer. After that the id decides:
// the same reward is refused under the recorded id "a" and offered again under "b".
TEST_F(SorryWindowTest, ARecordedApologyIsNotOfferedAgain) {
    EXPECT_FALSE(SorryWindow::ShouldOffer("{}"));
    EXPECT_FALSE(SorryWindow::ShouldOffer("not json"));
    EXPECT_TRUE(SorryWindow::ShouldOffer(R"({"id":"a","gems":1})"));
    SetSorry(R"({"id":"a","gems":1})");
    OpenWindow();
    Engine::Input::Tap(*engine, "ConfirmButton");
    // Long enough to cover the 1.35 s flight and the closing.
    engine->RunFor(2.0);
    EXPECT_FALSE(SorryWindow::ShouldOffer(R"({"id":"a","gems":1})"));
    EXPECT_TRUE(SorryWindow::ShouldOffer(R"({"id":"b","gems":1})"));
}

}  // namespace
