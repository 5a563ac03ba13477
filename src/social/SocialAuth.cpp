/*
 * Signs the player in and out of the games service and switches the player's document to match. A
 * login runs from Login_PlatformSocial, through Authenticate and OnAuthenticated when no player is
 * known yet, to LoadUser_GooglePlay, which records the account and hands it to SignInAccounts. The
 * player kept in _player lets later logins skip the authentication. Failures met on the way end in
 * Fail, so a listener that reacted to onLoginStart also hears how the attempt ended.
 */
#include "social/SocialAuth.h"

#include <exception>

#include "backend/SignInTokens.h"
#include "core/base/Dbg.h"
#include "core/base/EventsManager.h"
#include "core/base/GameCore.h"
#include "core/base/GameEvents.h"
#include "data/PreferenceKeys.h"
#include "data/SocialNames.h"
#include "platform/services/Preferences.h"
#include "social/SignInAccounts.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
SocialAuth& GameCore::social() {
    return SocialAuth::Get();
}

namespace {

using Constants::Social::NetworkType;

Platform::Preferences& Prefs() {
    return Platform::Preferences::Shared();
}

}  // namespace

bool SocialAuth::IsSocialAccCreated() const {
    return PreferenceKeys::HasGamesServiceAccount(Prefs());
}

bool SocialAuth::IsSocialAccTried() const {
    return PreferenceKeys::SocialSignInTried(Prefs());
}

std::string SocialAuth::SocialAccId() const {
    return Prefs().GetString(PreferenceKeys::GPGUserID);
}

// Runs at start-up or, failing that, from the first login. It never asks the player anything: it
// only tries to resume an account already recorded in the preferences.
void SocialAuth::Init() {
    if (!IsSocialAccTried()) {
        // Saved at once, so the attempt is remembered even if the run ends before the sign-in
        // does.
        PreferenceKeys::SetSocialSignInTried(Prefs());
        Prefs().Save();
    }
    // Set before the early return below: a device without an account counts as initialized too,
    // and Login_PlatformSocial will not call Init again.
    GPG_Init = true;
    if (!IsSocialAccCreated()) {
        return;
    }
    // An empty result leaves _player unset, so the next login goes through Authenticate.
    _player =
        SignInAccounts::Provider().Resume(Platform::SignInService::GamesService, SocialAccId());
    if (_player) {
        // Renewed tokens go to the request layer: the account's requests need one.
        SignInTokens::Shared().Keep(_player->accountId, _player->token);
        Dbg::Log("[Social Auth] :: ProcessAuthentication :: GPG Initialized Successfully",
                 Dbg::Green);
        return;
    }
    Dbg::Log(
        "[Social Auth] :: ProcessAuthentication :: GPG Initialization Failed with status "
        "SignInRequired",
        Dbg::Red);
}

void SocialAuth::Login_PlatformSocial() {
    try {
        if (!GPG_Init) {
            Init();
        }
        // Raised before the branches below, so both the resumed and the newly authenticated player
        // produce a start notice.
        callbacks.onLoginStart();
        if (!_player) {
            Dbg::Log("[Social Auth] GPG not authenticated", Dbg::Yellow);
            // The rest of the login continues in OnAuthenticated once the provider answers.
            Authenticate();
            return;
        }
        Dbg::Log("[Social Auth] GPG is authenticated", Dbg::Green);
        if (_player->accountId.empty()) {
            Dbg::Log("[Social Auth] GPG is authenticated but user id is empty", Dbg::Red);
            Fail("GooglePlay ID empty");
            return;
        }
        LoadUser_GooglePlay(_player->accountId);
    } catch (const std::exception& exception) {
        Dbg::Log(
            std::string("[Social Auth] :: Login_PlatformSocial :: Exception - ") + exception.what(),
            Dbg::Red);
        // The failure callbacks too: they close the "Processing" blocker the start opened.
        Fail(exception.what());
    }
}

// The callback holds a plain pointer to this service, which must therefore still exist when the
// provider answers.
void SocialAuth::Authenticate() {
    SignInAccounts::Provider().SignIn(
        Platform::SignInService::GamesService,
        [this](const Platform::SignInResult& result) { OnAuthenticated(result); });
}

// The identity decides the outcome, not the error text: an error that comes with an identity is
// only logged and the login goes on.
void SocialAuth::OnAuthenticated(const Platform::SignInResult& result) {
    if (!result.error.empty()) {
        Dbg::Log("Authenticated Error string: " + result.error, Dbg::Red);
    }
    if (!result.identity) {
        Dbg::Log("[Social Auth] GPG login failed");
        Fail("GooglePlay Login fail");
        return;
    }
    if (result.identity->accountId.empty()) {
        Dbg::Log("[Social Auth] GPG auth returned success but user id is empty");
        Fail("GooglePlay ID empty after auth");
        return;
    }
    Dbg::Log("[Social Auth] GPG social success", Dbg::Green);
    // Kept only after the id is known to be non-empty, so a failed attempt does not make
    // IsAuthenticated true.
    _player = result.identity;
    LoadUser_GooglePlay(_player->accountId);
}

void SocialAuth::LoadUser_GooglePlay(const std::string& gpgId) {
    if (gpgId.empty()) {
        Dbg::Log("[Social Auth] :: LoadUser_GooglePlay :: gpgId is empty, aborting", Dbg::Red);
        Fail("GooglePlay gpgId empty");
        return;
    }
    Dbg::Log("[Social Auth] :: LoadUser_GooglePlay :: Logging in with GPG UserID is - " + gpgId,
             Dbg::Green);
    // The preferences and the platform name are set before the switch, because loading the account
    // writes that name into the document.
    PreferenceKeys::SetGamesServiceSignedIn(Prefs(), gpgId);
    currentSocialPlatform = Constants::Social::SocialNames().at(NetworkType::GooglePlayGames);
    // The token belongs to _player, so it is used only when the ids match. For another id the
    // identity carries an empty token.
    const Platform::SignInIdentity identity =
        _player && _player->accountId == gpgId ? *_player : Platform::SignInIdentity{gpgId, {}};
    SignInAccounts::SwitchTo(identity, [this] { callbacks.onLoginSuccess(); });
}

// Leaves _player set, so a later login in this run goes straight to LoadUser_GooglePlay without
// asking the player again. Listeners get onLoginStart here too, followed by onLogout instead of
// onLoginSuccess.
void SocialAuth::Logout_PlatformSocial() {
    Dbg::Log("[Social Auth] :: Logout_PlatformSocial :: GPG Logging Out");
    callbacks.onLoginStart();
    PreferenceKeys::SetGamesServiceSignedOut(Prefs());
    currentSocialPlatform = Constants::Social::SocialNames().at(NetworkType::Anonymus);
    SignInAccounts::SwitchToGuest([this] { callbacks.onLogout(); });
}

// Reports one failure twice: the game-wide event carries the reason, the callbacks carry none.
void SocialAuth::Fail(const std::string& reason) {
    GameCore::events().Trigger(GameEvents::Login::Failed(reason));
    callbacks.onLoginFailed();
}
