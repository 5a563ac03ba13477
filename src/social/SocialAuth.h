// Sign-in with the platform's games service, and linking its account to the storage document
// (reached as GameCore::social()). The state lives in the preferences: "SocialAccTried" once a
// sign-in was attempted, "GPGAccCreated" and "GPGUserID" while signed in. Signing in makes the
// games-service player id the document's account; signing out returns to the guest id, while the
// player stays signed in to the service itself. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "core/base/ASingleton.h"
#include "platform/services/SignInProvider.h"
#include "social/SignInCallbacks.h"

class SocialAuth : public ASingleton<SocialAuth> {
public:
    SignInCallbacks callbacks;
    // The platform name of the account in use ("GuestAccount", "GooglePlayGames", ...), written
    // into the document by the account loading.
    std::string currentSocialPlatform = "GuestAccount";
    // Whether Init ran in this run.
    bool GPG_Init = false;

    bool IsSocialAccCreated() const;
    bool IsSocialAccTried() const;
    std::string SocialAccId() const;
    // Whether the games-service player is authenticated in this run.
    bool IsAuthenticated() const { return _player.has_value(); }

    // Marks the sign-in as tried and, when an account was created, authenticates it silently.
    void Init();
    // The sign-in: authenticates (asking the player when not yet authenticated) and loads the
    // player's account. Every failure raises Login::Failed and calls the failure callbacks.
    void Login_PlatformSocial();
    // Makes `gpgId` the account and loads it; an empty id fails.
    void LoadUser_GooglePlay(const std::string& gpgId);
    // Back to the guest account.
    void Logout_PlatformSocial();

private:
    void Authenticate();
    void OnAuthenticated(const Platform::SignInResult& result);
    void Fail(const std::string& reason);

    std::optional<Platform::SignInIdentity> _player;
};
