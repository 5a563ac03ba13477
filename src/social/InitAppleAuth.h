// Sign-in with the phone maker's account (reached as GameCore::apple()). The state lives in the
// preferences: "AppleUserId" and "AppleLoggedIn". CheckStatus, called by the start-up's account
// choice, asks the service whether the stored account is still authorised; a revoked account is
// signed out (both keys), so the start-up never picks it with an empty id. Main thread only.
#pragma once

#include <string>

#include "core/base/ASingletonMonoConcrete.h"
#include "social/SignInCallbacks.h"

class InitAppleAuth : public ASingletonMonoConcrete<InitAppleAuth> {
public:
    static constexpr const char* kTypeName = "InitAppleAuth";

    SignInCallbacks callbacks;

    bool AppleLoggedIn() const;
    std::string AppleUserId() const;

    // Registers the revocation handler and checks the stored account's credential state.
    void CheckStatus();
    void SignInWithApple();
    // Back to the guest account.
    void LogOut();
    // The service revoked the account's credentials (the revocation handler).
    void OnCredentialsRevoked(const std::string& reason);
};
