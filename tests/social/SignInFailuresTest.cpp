// Every way the games-service sign-in can fail raises Login::Failed with its reason and calls the
// failure callbacks (which close the "Processing" blocker the start callbacks opened), and leaves
// the account as it was.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "core/CoreFixture.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "core/base/GameEvents.h"
#include "data/PreferenceKeys.h"
#include "platform/services/Preferences.h"
#include "platform/services/SignInProvider.h"
#include "social/SignInAccounts.h"
#include "social/SocialAuth.h"

namespace {

// Answers every sign-in the way it is told.
class OneAnswerProvider : public Platform::ISignInProvider {
public:
    // Throws leaves SignIn without calling the answer, EmptyId gives an identity whose id is
    // blank, and Declines gives no identity but a reason.
    enum class Kind { Throws, EmptyId, Declines };
    explicit OneAnswerProvider(Kind kind) : _kind(kind) {}

    // The answer comes before SignIn returns, which is why the test can check the results without
    // running frames.
    void SignIn(Platform::SignInService, Answer answer) override {
        switch (_kind) {
            case Kind::Throws:
                throw std::runtime_error("the sign-in service went away");
            case Kind::EmptyId:
                // An identity is present and carries a token, so a check for the identity alone
                // would take this for a success.
                answer({Platform::SignInIdentity{"", "token"}, {}});
                return;
            case Kind::Declines:
                // The word "cancelled" does not reach the event: the test expects "GooglePlay
                // Login fail" here, while the text of a thrown exception is passed on unchanged.
                answer({std::nullopt, "cancelled"});
                return;
        }
    }
    // With no session to resume and no current one, an account could only come from SignIn.
    std::optional<Platform::SignInIdentity> Resume(Platform::SignInService,
                                                   const std::string&) override {
        return std::nullopt;
    }
    std::optional<Platform::SignInIdentity> Current(Platform::SignInService) override {
        return std::nullopt;
    }
    void SignOut(Platform::SignInService) override {}

private:
    Kind _kind;
};

class SignInFailuresTest : public CoreFixture {
protected:
    // The provider is set through a static call and would outlast the test, so it is taken out
    // here.
    ~SignInFailuresTest() override { SignInAccounts::SetProvider(nullptr); }
};

TEST_F(SignInFailuresTest, EveryFailureRaisesLoginFailedAndCallsTheFailureCallbacks) {
    using Kind = OneAnswerProvider::Kind;
    const struct {
        const char* name;
        Kind kind;
        const char* error;
    } cases[] = {
        {"an exception", Kind::Throws, "the sign-in service went away"},
        {"success with an empty id", Kind::EmptyId, "GooglePlay ID empty after auth"},
        {"the player declining", Kind::Declines, "GooglePlay Login fail"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from new singletons, so the tried flag and the callbacks of the case
        // before do not carry over. The SocialAuth reference is taken after this, as one taken
        // earlier would belong to the dropped set.
        SingletonRegistry::DropAll();
        SignInAccounts::SetProvider(std::make_shared<OneAnswerProvider>(c.kind));
        SocialAuth& social = GameCore::social();
        int starts = 0;
        int failures = 0;
        std::string raised;
        social.callbacks.onLoginStart.Add([&] { ++starts; });
        social.callbacks.onLoginFailed.Add([&] { ++failures; });
        // The listener writes into a local of this iteration, so it is unsubscribed at the end of
        // the loop body, before both go out of scope.
        EventListener<GameEvents::Login::Failed> listener(
            [&](GameEvents::Login::Failed e) { raised = e.error; });
        GameCore::events().Subscribe(listener.Handler());

        social.Login_PlatformSocial();

        EXPECT_EQ(starts, 1);
        EXPECT_EQ(failures, 1);
        // The string starts empty, so a match also proves that the event was raised.
        EXPECT_EQ(raised, c.error);
        EXPECT_FALSE(PreferenceKeys::HasGamesServiceAccount(Platform::Preferences::Shared()));
        // A failed attempt still counts as tried, though no account is stored.
        EXPECT_TRUE(social.IsSocialAccTried());
        GameCore::events().Unsubscribe(listener.Handler());
    }
}

// Calls the loading step directly, without a provider. An empty id has to stop there: one failure
// callback, a log line, and no account in the preferences.
TEST_F(SignInFailuresTest, LoadingAnEmptyGamesServiceIdFails) {
    int failures = 0;
    GameCore::social().callbacks.onLoginFailed.Add([&] { ++failures; });
    GameCore::social().LoadUser_GooglePlay("");
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(Logged("[Social Auth] :: LoadUser_GooglePlay :: gpgId is empty, aborting"));
    EXPECT_FALSE(PreferenceKeys::HasGamesServiceAccount(Platform::Preferences::Shared()));
}

}  // namespace
