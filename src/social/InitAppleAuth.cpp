/*
 * Keeps the phone maker's sign-in state in two preferences and brings them in line with what the
 * provider answers. CheckStatus resumes the stored id without asking the player, then either keeps
 * the returned token or signs out. SignInWithApple asks the provider, writes the preferences and
 * switches account, while LogOut resets both preferences and loads the guest. The queries read the
 * preferences on each call, so the object holds no copy that could go stale.
 */
#include "social/InitAppleAuth.h"

#include "backend/SignInTokens.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/PreferenceKeys.h"
#include "data/SocialNames.h"
#include "platform/services/Preferences.h"
#include "social/SignInAccounts.h"
#include "social/SocialAuth.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
InitAppleAuth& GameCore::apple() {
    return InitAppleAuth::Get();
}

namespace {

using Platform::SignInService;

Platform::Preferences& Prefs() {
    return Platform::Preferences::Shared();
}

void SignOutInPreferences() {
    const Platform::FileStatus saved = PreferenceKeys::SetAppleSignedOut(Prefs());
    // A failed write is only logged; the callers are not told and carry on.
    if (!saved.ok) {
        Dbg::Log("[InitAppleAuth] :: the preferences could not be written (" + saved.error + ")",
                 Dbg::Red);
    }
}

}  // namespace

bool InitAppleAuth::AppleLoggedIn() const {
    return PreferenceKeys::AppleSignedIn(Prefs());
}

std::string InitAppleAuth::AppleUserId() const {
    return Prefs().GetString(PreferenceKeys::AppleUserId);
}

void InitAppleAuth::CheckStatus() {
    if (!Prefs().HasKey(PreferenceKeys::AppleUserId)) {
        return;
    }
    const std::string userId = AppleUserId();
    const auto identity = SignInAccounts::Provider().Resume(SignInService::PhoneMaker, userId);
    // Also catches a key that is present but holds no id: such an account is signed out even if
    // the provider returned an identity.
    if (!identity || userId.empty()) {
        SignOutInPreferences();
        return;
    }
    // The preferences hold the id but no token, so the token has to come from Resume each time and
    // is handed to SignInTokens under that id.
    SignInTokens::Shared().Keep(identity->accountId, identity->token);
    Prefs().SetString(PreferenceKeys::AppleLoggedIn, "1");
}

void InitAppleAuth::OnCredentialsRevoked(const std::string& reason) {
    Dbg::Log("Received revoked callback " + reason);
    // Both keys: a kept "AppleLoggedIn" would make the next start pick an account without an id.
    SignOutInPreferences();
}

void InitAppleAuth::SignInWithApple() {
    callbacks.onLoginStart();
    Engine::WeakRef<InitAppleAuth> self(this);
    SignInAccounts::Provider().SignIn(
        SignInService::PhoneMaker, [self](const Platform::SignInResult& result) {
            InitAppleAuth* auth = self.Get();
            if (auth == nullptr) {
                return;
            }
            // A cancelled prompt ends here as well as a real failure; result.error carries the
            // reason.
            if (!result.identity || result.identity->accountId.empty()) {
                Dbg::Log("Sign in with apple failed " + result.error, Dbg::Red);
                Prefs().SetString(PreferenceKeys::AppleLoggedIn, "0");
                Prefs().Save();
                auth->callbacks.onLoginFailed();
                return;
            }
            PreferenceKeys::SetAppleSignedIn(Prefs(), result.identity->accountId);
            // Set before the account load begins, so onLoginSuccess listeners already see the new
            // platform name.
            GameCore::social().currentSocialPlatform =
                Constants::Social::SocialNames().at(Constants::Social::NetworkType::AppleID);
            SignInAccounts::SwitchTo(*result.identity, [self] {
                if (InitAppleAuth* loaded = self.Get()) {
                    loaded->callbacks.onLoginSuccess();
                }
            });
        });
}

void InitAppleAuth::LogOut() {
    Dbg::Log("[InitAppleAuth] :: LogOut :: AppleId logging out");
    Prefs().SetString(PreferenceKeys::AppleUserId, "");
    Prefs().SetString(PreferenceKeys::AppleLoggedIn, "0");
    // Saved before the guest load starts, so a game that ends during the load does not come back
    // with this account.
    Prefs().Save();
    GameCore::social().currentSocialPlatform =
        Constants::Social::SocialNames().at(Constants::Social::NetworkType::Anonymus);
    Engine::WeakRef<InitAppleAuth> self(this);
    SignInAccounts::SwitchToGuest([self] {
        if (InitAppleAuth* auth = self.Get()) {
            auth->callbacks.onLogout();
        }
    });
}
