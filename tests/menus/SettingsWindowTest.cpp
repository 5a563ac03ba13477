// The settings window: the switches as stored, each switch stored and read again at the next
// start, the links, copying the player id, and the sign-in buttons with and without the
// sign-in services.
#include "menus/SettingsWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "core/CoreFixture.h"
#include "core/base/AudioManager.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "menus/NotificationSettings.h"
#include "menus/SignInSettings.h"
#include "menus/ToggleComponent.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Clipboard.h"
#include "platform/services/WebPages.h"

namespace {

using Constants::Social::NetworkType;

// Works the settings window through its own buttons on a running engine, with fakes that record
// what the window asks of notifications and sign-in. The notification fake belongs to the fixture
// and is handed over before the window is shown; a sign-in fake is installed through a
// process-wide pointer, so it must be set before opening and cleared before it dies. Preferences
// carry the audio switches across a simulated restart. The clipboard and the last opened page are
// process-wide too and are reset after each test.
class FakeNotifications : public NotificationSettings {
public:
    bool IsNotifOn() const override { return on; }
    void SetIsNotifOn(bool value) override { on = value; }
    void CreateNotifChannel() override { calls.push_back("channel"); }
    void CancelAllNotif() override { calls.push_back("cancel"); }
    bool on = true;
    std::vector<std::string> calls;
};

// One field answers all three account questions, so at most one network counts as signed in, and
// none does with Anonymus.
class FakeSignIn : public SignInSettings {
public:
    bool IsLoggedWithFacebook() const override { return signedIn == NetworkType::Facebook; }
    bool IsLoggedWithApple() const override { return signedIn == NetworkType::AppleID; }
    bool HasGamesServiceAccount() const override {
        return signedIn == NetworkType::GooglePlayGames;
    }
    void SetCurrentPlatform(const std::string& name) override { platform = name; }
    // Only records the request, in call order. The button and its text are left untouched, so
    // tests using this fake check the states and not the captions.
    void InitButton(NetworkType type, ButtonState state, Engine::Button&, Engine::Text&) override {
        states.push_back({type, state});
    }
    NetworkType signedIn = NetworkType::Anonymus;
    std::string platform;
    std::vector<std::pair<NetworkType, ButtonState>> states;
};

class SettingsWindowTest : public CoreFixture {
protected:
    // The id loaded here is the one the label and clipboard checks expect; Restart loads the same
    // document again.
    SettingsWindowTest() {
        PlayerInfo& info = GameCore::playerInfo();
        info.SetSeasons(GameData::Builtin().StorageSeasons());
        EXPECT_TRUE(info.LoadFromJSON(R"({"data":{"id":"guest-42"}})").Ok());
    }
    // The engine must go in this body: members such as the notification fake are destroyed after
    // it, and the window was given a pointer to that fake.
    ~SettingsWindowTest() override {
        SignInSettings::SetCurrent(nullptr);
        Platform::Clipboard::Reset();
        Platform::WebPages::Reset();
        engine.reset();
    }

    SettingsWindow& Open() {
        GameCore::utils().audio();
        engine->RunFrames(1);  // the audio service reads its settings as it starts
        Engine::GameObject& root = engine->Instantiate(SettingsWindow::MakePrefab());
        auto* window = root.GetComponent<SettingsWindow>();
        // Given before Show, so the notification switch can start from the fake's state; the
        // restart check depends on this.
        window->Init(&notifications);
        EXPECT_TRUE(window->Show());
        engine->RunFrames(1);
        return *window;
    }
    // A new run: a new engine, services and preferences read back from the file.
    void Restart() {
        // The engine goes first, while the services its objects may use still exist; then the
        // services and the shared preferences are dropped. Windows opened earlier are dead
        // afterwards. The notification fake is a fixture member and keeps its state.
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::Preferences::ResetShared();
        engine = std::make_unique<Engine::Engine>();
        PlayerInfo& info = GameCore::playerInfo();
        info.SetSeasons(GameData::Builtin().StorageSeasons());
        EXPECT_TRUE(info.LoadFromJSON(R"({"data":{"id":"guest-42"}})").Ok());
    }
    static std::string Label(const Engine::Button& button) {
        return button.gameObject().FindChild("Text")->GetComponent<Engine::Text>()->text();
    }
    float Level(const char* parameter) {
        // Starts at a value that no check expects, so a failed read cannot pass for a level.
        float value = 999.0f;
        EXPECT_TRUE(GameCore::utils().audio().Mixer().GetFloat(parameter, value));
        return value;
    }

    FakeNotifications notifications;
};

TEST_F(SettingsWindowTest, EachSwitchIsStoredAndReadAgainAtTheNextStart) {
    SettingsWindow& window = Open();
    EXPECT_EQ(Label(*window.ToggleMusic->handleButton), "Music: On");
    EXPECT_EQ(window.Version->text(), "Version: 1.0.0");
    EXPECT_EQ(window.User_id->text(), "Player id: guest-42");

    ASSERT_TRUE(window.ToggleMusic->handleButton->Click());
    EXPECT_FALSE(window.ToggleMusic->isOn);
    EXPECT_EQ(Level("music"), -80.0f) << "silenced at once";
    engine->RunFor(1.0);
    ASSERT_TRUE(window.ToggleSound->handleButton->Click());
    // Lets the slide finish: a switch refuses clicks while its handle moves, so the second click
    // on the same switch would fail without this wait.
    engine->RunFor(1.0);
    EXPECT_EQ(Level("sfx"), -80.0f);
    ASSERT_TRUE(window.ToggleSound->handleButton->Click());
    engine->RunFor(1.0);
    EXPECT_EQ(Level("sfx"), 20.0f) << "back at its stored level";
    ASSERT_TRUE(window.ToggleNotif->handleButton->Click());
    EXPECT_FALSE(notifications.on);
    engine->RunFor(1.0);
    ASSERT_TRUE(window.ToggleNotif->handleButton->Click());
    // Switching off cancels what is scheduled and switching on creates the channel, each once and
    // in that order.
    EXPECT_EQ(notifications.calls, (std::vector<std::string>{"cancel", "channel"}));
    // The fallback of -1 tells a stored "off" (0) from a key that was never written.
    EXPECT_EQ(Platform::Preferences::Shared().GetInt("audMusOn", -1), 0);

    Restart();
    // The last click left the fake on, and it is not part of the preferences, so the test turns it
    // off by hand to see the new window follow it.
    notifications.on = false;
    SettingsWindow& again = Open();
    EXPECT_FALSE(again.ToggleMusic->isOn);
    EXPECT_EQ(Label(*again.ToggleMusic->handleButton), "Music: Off");
    // Sound was switched off and on again before the restart, so its last state, on, is what must
    // come back.
    EXPECT_TRUE(again.ToggleSound->isOn);
    EXPECT_FALSE(again.ToggleNotif->isOn);
    EXPECT_EQ(Level("music"), -80.0f);
    EXPECT_EQ(Level("sfx"), 20.0f);
    EXPECT_EQ(GameCore::utils().audio().currentSettings.musicValue, 0.0f);
}

TEST_F(SettingsWindowTest, ASwitchSlidesItsHandleWithItsButtonOffMeanwhile) {
    SettingsWindow& window = Open();
    ToggleComponent& toggle = *window.ToggleMusic;
    ASSERT_EQ(toggle.handleTransform->transform.localPosition, toggle.onPos);
    ASSERT_TRUE(toggle.handleButton->Click());
    EXPECT_FALSE(toggle.isOn) << "the state flips when the slide starts";
    EXPECT_FALSE(toggle.handleButton->interactable);
    // Halfway through, the handle must be strictly between its two ends, with the off position to
    // the left of the on position.
    engine->RunFor(toggle.timeToSwitch / 2.0f);
    const float x = toggle.handleTransform->transform.localPosition.x;
    EXPECT_LT(x, toggle.onPos.x);
    EXPECT_GT(x, toggle.offPos.x);
    EXPECT_FALSE(toggle.handleButton->Click()) << "no second slide while one runs";
    // A full slide time on top of the half already run takes the total to one and a half, well
    // past the end.
    engine->RunFor(toggle.timeToSwitch);
    EXPECT_EQ(toggle.handleTransform->transform.localPosition, toggle.offPos);
    EXPECT_EQ(toggle.bgImage->color, toggle.offColorBg);
    EXPECT_TRUE(toggle.handleButton->interactable);
}

TEST_F(SettingsWindowTest, LinksOpenTheirPagesAndAMissingAddressIsLogged) {
    ConfigurationManager& config = GameCore::config();
    config.contactus_url = "https://help.test/contact";
    config.terms_of_use = "https://help.test/terms";
    config.privacy_policy = "";
    SettingsWindow& window = Open();
    struct Case {
        Engine::Button* button;
        std::string opened;
    };
    // The test sets no community address, so that button is expected to open the window's default
    // one.
    const Case cases[] = {{window.ContactUsButton, "https://help.test/contact"},
                          {window.TermsButton, "https://help.test/terms"},
                          {window.CommunityButton, SettingsWindow::kDefaultCommunityUrl},
                          {window.PolicyButton, ""}};
    for (const Case& test : cases) {
        SCOPED_TRACE(Label(*test.button));
        // Forgets the page of the previous round, which could otherwise be mistaken for the result
        // of this click.
        Platform::WebPages::Reset();
        ASSERT_TRUE(test.button->Click());
        EXPECT_EQ(Platform::WebPages::LastOpened(), test.opened);
    }
    EXPECT_TRUE(Logged("[SettingsWindow] :: OpenUrl :: no address for this page"));
}

TEST_F(SettingsWindowTest, CopyingTheIdSaysSoForTwoSeconds) {
    SettingsWindow& window = Open();
    ASSERT_TRUE(window.CopyUserIDButton->Click());
    EXPECT_EQ(Platform::Clipboard::Text(), "guest-42");
    EXPECT_TRUE(window.CopiedNotif->activeSelf());
    // The notice is checked at 1.9 s and again at 2.1 s, which brackets the two seconds and leaves
    // 0.1 s on either side for frame steps.
    engine->RunFor(1.9);
    EXPECT_TRUE(window.CopiedNotif->activeSelf());
    engine->RunFor(0.2);
    EXPECT_FALSE(window.CopiedNotif->activeSelf());
}

TEST_F(SettingsWindowTest, WithoutSignInServicesTheButtonsSayUnavailable) {
    // No sign-in services are installed in this test, and the fixture clears the pointer after
    // each one, so the window finds none.
    SettingsWindow& window = Open();
    for (Engine::Button* button : window.SignInButtons) {
        EXPECT_FALSE(button->interactable);
        EXPECT_NE(Label(*button).find(": Unavailable"), std::string::npos) << Label(*button);
    }
}

TEST_F(SettingsWindowTest, TheSignedInAccountDecidesEachSignInButton) {
    using State = SignInSettings::ButtonState;
    struct Case {
        NetworkType signedIn;
        const char* logged;
        const char* platform;
        State apple, games, social;
    };
    // The network signed in offers to log out and the other two are unavailable; a guest may log
    // in with any of the three.
    const Case cases[] = {
        {NetworkType::Facebook, "We are logged with FB", "Facebook", State::Unavailable,
         State::Unavailable, State::LogOut},
        {NetworkType::AppleID, "We are logged with Apple", "AppleID", State::LogOut,
         State::Unavailable, State::Unavailable},
        {NetworkType::GooglePlayGames, "We are logged with GPG", "GooglePlayGames",
         State::Unavailable, State::LogOut, State::Unavailable},
        {NetworkType::Anonymus, "We are not logged", "GuestAccount", State::LogIn, State::LogIn,
         State::LogIn},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.platform);
        FakeSignIn signIn;
        signIn.signedIn = test.signedIn;
        SignInSettings::SetCurrent(&signIn);
        // Drops the lines of earlier rounds, so the message has to come from the window opened
        // next.
        log.clear();
        Open();
        EXPECT_TRUE(Logged(std::string("[SettingsView] ") + test.logged));
        EXPECT_EQ(signIn.platform, test.platform);
        // The platform name goes to the player's storage as well as to the sign-in services.
        EXPECT_EQ(GameCore::playerInfo().Storage->socialPlatform.Value(),
                  std::optional<std::string>(test.platform));
        // The comparison is exact: one request per network, in the order Apple, games service,
        // Facebook.
        const std::vector<std::pair<NetworkType, State>> expected = {
            {NetworkType::AppleID, test.apple},
            {NetworkType::GooglePlayGames, test.games},
            {NetworkType::Facebook, test.social}};
        EXPECT_EQ(signIn.states, expected);
        // The fake dies at the end of this round while the pointer would live on. The checks above
        // do not stop the test, so this line is reached even when one fails.
        SignInSettings::SetCurrent(nullptr);
    }
}

}  // namespace
