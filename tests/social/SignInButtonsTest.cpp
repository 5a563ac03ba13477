// The settings window's sign-in buttons over the real services and the reference server: the
// phone maker's button is never offered; the games-service button signs in (behind the
// "Processing" blocker) and the main menu comes back with the new account, then signs out.
#include <gtest/gtest.h>

#include <string>

#include "core/base/GameCore.h"
#include "core/flow/GameStartFixture.h"
#include "core/windows/WindowManager.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "menus/SettingsWindow.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/SandboxIdentity.h"

namespace {

using Platform::SignInService;

// Runs the whole game from its launch, so a click takes the same path through sign-in, account
// loading and menu as in play.
class SignInButtonsTest : public GameStartFixture {
protected:
    // Each call instantiates another window from the prefab, with Init before Show. The test calls
    // it again after signing in, so the texts it reads come from a window opened under the new
    // account.
    SettingsWindow& OpenSettings() {
        Engine::GameObject& root = engine->Instantiate(SettingsWindow::MakePrefab());
        auto* window = root.GetComponent<SettingsWindow>();
        window->Init(nullptr);
        EXPECT_TRUE(window->Show());
        engine->RunFrames(1);
        return *window;
    }
    // A null id reads as an empty string, so it cannot equal a real account id in the waits below.
    static std::string IdNow() { return GameCore::playerInfo().Storage->id.Value().value_or(""); }
};

TEST_F(SignInButtonsTest, TheGamesServiceButtonSignsInAndOutAndTheMenuComesBack) {
    StartGame();
    ASSERT_TRUE(RunUntil(InMainMenu));
    const std::string guest = IdNow();
    // The answer is set only after the launch has reached the menu, so the game starts as a guest
    // and the button is what signs in.
    signIn.provider->AnswerWith(SignInService::GamesService, "Robin");
    const std::string robin =
        *Platform::SandboxIdentity::AccountId(SignInService::GamesService, "Robin");

    SettingsWindow& settings = OpenSettings();
    EXPECT_FALSE(settings.SignInButtons[0]->gameObject().activeSelf()) << "no phone-maker button";
    EXPECT_EQ(settings.SignInTexts[1]->text(), "Games service: Sign in");
    EXPECT_EQ(settings.SignInTexts[2]->text(), "Social network: Sign in");
    ASSERT_TRUE(settings.SignInButtons[1]->Click());
    // No frame has run since the click, so the blocker has to be open by the time Click returns.
    EXPECT_TRUE(GameCore::windowManager().IsBlockerOpen());
    ASSERT_TRUE(RunUntil([&] {
        return IdNow() == robin && InMainMenu() && !GameCore::windowManager().IsBlockerOpen();
    }));

    SettingsWindow& again = OpenSettings();
    EXPECT_EQ(again.SignInTexts[1]->text(), "Games service: Sign out");
    EXPECT_FALSE(again.SignInButtons[2]->interactable) << "one account at a time";
    ASSERT_TRUE(again.SignInButtons[1]->Click());
    // The id has to be the one read before the sign-in; a newly made guest would never end this
    // wait.
    ASSERT_TRUE(RunUntil([&] {
        return IdNow() == guest && InMainMenu() && !GameCore::windowManager().IsBlockerOpen();
    }));
}

}  // namespace
