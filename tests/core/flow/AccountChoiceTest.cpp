// The start-up's account choice: the social network, then the phone maker's account, then the
// games service, then the guest; a phone-maker account the service no longer knows, or whose id
// is gone, is signed out (both keys) and never chosen with an empty id.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "core/flow/SocialAccInitTask.h"
#include "data/PreferenceKeys.h"
#include "data/SocialNames.h"
#include "platform/services/FakeSignInProvider.h"
#include "platform/services/Preferences.h"
#include "platform/services/SandboxIdentity.h"
#include "social/InitAppleAuth.h"
#include "social/SignInAccounts.h"

namespace {

using Constants::Social::NetworkType;
using Platform::SandboxIdentity;
using Platform::SignInService;

constexpr const char* kGuest = "guest-of-this-device";

// The id the sandbox gives to this name at this service, which lets a test state the expected id
// without signing in. The result is dereferenced unchecked, so the name must be one the sandbox
// has an account for.
std::string IdOf(SignInService service, const char* name) {
    return *SandboxIdentity::AccountId(service, name);
}

// Connects the sign-in accounts to a fake provider and a known guest id. Both settings are static
// and the base fixture does not reset them, so the destructor has to.
class AccountChoiceTest : public CoreFixture {
public:  // the cases' set-up steps call in
    AccountChoiceTest() {
        SignInAccounts::SetProvider(provider);
        SignInAccounts::SetGuestId(kGuest);
    }
    ~AccountChoiceTest() override {
        SignInAccounts::SetProvider(nullptr);
        SignInAccounts::SetGuestId("");
    }

    // Signed in with `service` as `name`, as a sign-in earlier would have left it.
    void SignedIn(SignInService service, const char* name) {
        // Sets the account the provider will answer with, so it must come before the sign-in. The
        // result callback is empty because the tests look only at the state left behind.
        provider->AnswerWith(service, name);
        provider->SignIn(service, [](const Platform::SignInResult&) {});
        // The phone maker's account and the games service also leave their mark in the
        // preferences. The social network leaves none here, so its choice rests on the provider
        // alone.
        Platform::Preferences& prefs = Platform::Preferences::Shared();
        if (service == SignInService::PhoneMaker) {
            PreferenceKeys::SetAppleSignedIn(prefs, IdOf(service, name));
        }
        if (service == SignInService::GamesService) {
            PreferenceKeys::SetGamesServiceSignedIn(prefs, IdOf(service, name));
        }
    }

    // The choice as the task makes it: the phone maker's status first.
    static Flow::SocialAccInitTask::Choice Choose() {
        // Has to come first: this check signs out a phone-maker account that the provider has
        // forgotten, so the choice that follows no longer sees it.
        GameCore::apple().CheckStatus();
        return Flow::SocialAccInitTask::ChooseAccount();
    }

    std::shared_ptr<Platform::FakeSignInProvider> provider =
        std::make_shared<Platform::FakeSignInProvider>("the key of the account choice tests");
};

TEST_F(AccountChoiceTest, TheFirstAccountThatAppliesIsChosen) {
    // Each case adds a stronger account to the weaker ones already signed in, so the result shows
    // the order of preference. The last two leave a phone-maker account that is incomplete or
    // unknown, and must fall back to the guest.
    const struct {
        const char* name;
        std::function<void(AccountChoiceTest&)> setUp;
        NetworkType platform;
        std::string id;
    } cases[] = {
        {"no account", [](AccountChoiceTest&) {}, NetworkType::Anonymus, kGuest},
        {"the games service",
         [](AccountChoiceTest& t) { t.SignedIn(SignInService::GamesService, "Gale"); },
         NetworkType::GooglePlayGames, IdOf(SignInService::GamesService, "Gale")},
        {"the phone maker before the games service",
         [](AccountChoiceTest& t) {
             t.SignedIn(SignInService::GamesService, "Gale");
             t.SignedIn(SignInService::PhoneMaker, "Pim");
         },
         NetworkType::AppleID, IdOf(SignInService::PhoneMaker, "Pim")},
        {"the social network before all",
         [](AccountChoiceTest& t) {
             t.SignedIn(SignInService::GamesService, "Gale");
             t.SignedIn(SignInService::PhoneMaker, "Pim");
             t.SignedIn(SignInService::SocialNetwork, "Sol");
         },
         NetworkType::Facebook, IdOf(SignInService::SocialNetwork, "Sol")},
        {"a phone-maker flag without its id",
         [](AccountChoiceTest&) {
             // Writes the flag alone. A choice based only on the flag would pick the phone maker
             // with an empty id.
             Platform::Preferences::Shared().SetString(PreferenceKeys::AppleLoggedIn, "1");
         },
         NetworkType::Anonymus, kGuest},
        {"a phone-maker account the service no longer knows",
         [](AccountChoiceTest& t) {
             t.SignedIn(SignInService::PhoneMaker, "Pim");
             // Forgotten after the sign-in, so the preferences still say signed in and only the
             // provider disagrees.
             t.provider->Forget(SignInService::PhoneMaker);
         },
         NetworkType::Anonymus, kGuest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so both the preferences and the provider's accounts are
        // wiped before each set-up. Otherwise the social network of an earlier case would win in
        // the later ones.
        Platform::Preferences::Shared().DeleteAll();
        for (SignInService s : {SignInService::GamesService, SignInService::SocialNetwork,
                                SignInService::PhoneMaker}) {
            provider->Forget(s);
        }
        c.setUp(*this);
        const Flow::SocialAccInitTask::Choice choice = Choose();
        EXPECT_EQ(choice.platform, static_cast<int>(c.platform));
        EXPECT_EQ(choice.userId, c.id);
        EXPECT_FALSE(choice.userId.empty());
    }
}

TEST_F(AccountChoiceTest, ARevokedPhoneMakerAccountIsSignedOutAndTheGuestChosen) {
    SignedIn(SignInService::PhoneMaker, "Pim");
    // Confirms that the account was really chosen before it is revoked; without this the guest at
    // the end would prove nothing.
    ASSERT_EQ(Choose().platform, static_cast<int>(NetworkType::AppleID));

    // Calls the handler directly, as if the service had reported the revocation during play.
    GameCore::apple().OnCredentialsRevoked("the player revoked the game");

    const Platform::Preferences& prefs = Platform::Preferences::Shared();
    // The two keys are cleared in different ways: the id is deleted, while the flag stays and is
    // set to "0".
    EXPECT_FALSE(prefs.HasKey(PreferenceKeys::AppleUserId));
    EXPECT_EQ(prefs.GetString(PreferenceKeys::AppleLoggedIn), "0");
    EXPECT_TRUE(Logged("Received revoked callback the player revoked the game"));
    // Chosen without the status check that Choose makes first, so the sign-out can only be the
    // work of the revocation handler.
    const Flow::SocialAccInitTask::Choice choice = Flow::SocialAccInitTask::ChooseAccount();
    EXPECT_EQ(choice.platform, static_cast<int>(NetworkType::Anonymus));
    EXPECT_EQ(choice.userId, kGuest);
}

}  // namespace
