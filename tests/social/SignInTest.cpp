// Signing in and out with each of the three services against the reference server: every switch
// loads the account's document (a new account starts from the progress on the device, an
// existing one brings its own, signing out returns to the guest's), and a second device signed in
// with the same account reaches the same document.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "backend/NewInternetManager.h"
#include "core/base/GameCore.h"
#include "core/flow/GameStartFixture.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/services/SandboxIdentity.h"
#include "social/FacebookManager.h"
#include "social/InitAppleAuth.h"
#include "social/SocialAuth.h"
#include "support/TestTempFolder.h"

namespace {

using Platform::SandboxIdentity;
using Platform::SignInService;

struct Service {
    const char* name;
    SignInService service;
    SignInCallbacks& (*callbacks)();
    void (*signIn)();
    void (*signOut)();
    const char* platform;
};

const Service kServices[] = {
    {"games service", SignInService::GamesService,
     [] -> SignInCallbacks& { return GameCore::social().callbacks; },
     [] { GameCore::social().Login_PlatformSocial(); },
     [] { GameCore::social().Logout_PlatformSocial(); }, "GooglePlayGames"},
    {"social network", SignInService::SocialNetwork,
     [] -> SignInCallbacks& { return GameCore::fb().callbacks; }, [] { GameCore::fb().TryLogIn(); },
     [] { GameCore::fb().LogOut(); }, "Facebook"},
    {"phone maker", SignInService::PhoneMaker,
     [] -> SignInCallbacks& { return GameCore::apple().callbacks; },
     [] { GameCore::apple().SignInWithApple(); }, [] { GameCore::apple().LogOut(); }, "AppleID"},
};

class SignInTest : public GameStartFixture {
protected:
    static bool QueueEmpty() { return GameCore::server().queueOfRequests.empty(); }
    static NewStorage& Storage() { return *GameCore::playerInfo().Storage; }

    // Runs `act` and the frames until `notice` of `callbacks` came and the queue is empty.
    bool Until(Engine::Signal<>& notice, const std::function<void()>& act) {
        auto heard = std::make_shared<bool>(false);
        const auto token = notice.Add([heard] { *heard = true; });
        act();
        const bool done = RunUntil([heard] { return *heard && QueueEmpty(); });
        notice.Remove(token);
        return done;
    }
    // Sets the document's gems and uploads them.
    bool SetGems(int gems) {
        Storage().diamonds.SetValue(gems);
        GameCore::playerInfo().Notify();
        return RunUntil(QueueEmpty);
    }
};

TEST_F(SignInTest, EachServiceSwitchesDocumentsOnSignInAndSignOut) {
    StartGame();
    ASSERT_TRUE(RunUntil([] { return InMainMenu() && QueueEmpty(); }));
    for (const Service& s : kServices) {
        SCOPED_TRACE(s.name);
        const std::string name = std::string("Robin of the ") + s.name;
        const std::string id = *SandboxIdentity::AccountId(s.service, name);
        signIn.provider->AnswerWith(s.service, name);
        ASSERT_TRUE(SetGems(37));

        // A new account starts from the progress on the device.
        ASSERT_TRUE(Until(s.callbacks().onLoginSuccess, s.signIn));
        EXPECT_EQ(Storage().id.Value(), NullableString(id));
        EXPECT_EQ(Storage().diamonds.Value(), 37);
        EXPECT_EQ(GameCore::social().currentSocialPlatform, s.platform);
        ASSERT_TRUE(SetGems(50));

        // Signing out brings the guest's own document back.
        ASSERT_TRUE(Until(s.callbacks().onLogout, s.signOut));
        EXPECT_EQ(Storage().id.Value(), NullableString(launch.guestId));
        EXPECT_EQ(Storage().diamonds.Value(), 37);
        EXPECT_EQ(GameCore::social().currentSocialPlatform, "GuestAccount");

        // An account that has a document brings its own.
        ASSERT_TRUE(Until(s.callbacks().onLoginSuccess, s.signIn));
        EXPECT_EQ(Storage().diamonds.Value(), 50);
        ASSERT_TRUE(Until(s.callbacks().onLogout, s.signOut));
    }
    EXPECT_FALSE(ErrorScreenUp());
    EXPECT_FALSE(Logged("refused the request")) << "every token was accepted";
}

TEST_F(SignInTest, ASecondDeviceSignedInWithTheSameAccountReachesTheSameDocument) {
    signIn.provider->AnswerWith(SignInService::GamesService, "Robin");
    StartGame();  // the first launch signs in
    ASSERT_TRUE(RunUntil([] { return InMainMenu() && QueueEmpty(); }));
    const std::string robin = *SandboxIdentity::AccountId(SignInService::GamesService, "Robin");
    ASSERT_EQ(Storage().id.Value(), NullableString(robin));
    ASSERT_TRUE(SetGems(61));
    const std::string firstGuest = launch.guestId;

    // Another device: its own data directory, guest and provider; the same account name.
    TestTempFolder otherDevice{"encore-device"};
    GameStart::ScriptedSignIn secondDevice;
    secondDevice.provider->AnswerWith(SignInService::GamesService, "robin");
    StartGame(otherDevice.path());
    ASSERT_TRUE(RunUntil([] { return InMainMenu() && QueueEmpty(); }));
    EXPECT_NE(launch.guestId, firstGuest);
    EXPECT_EQ(Storage().id.Value(), NullableString(robin));
    EXPECT_EQ(Storage().diamonds.Value(), 61);
    EXPECT_FALSE(ErrorScreenUp());
}

}  // namespace
