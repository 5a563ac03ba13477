// Sign-in with the social network (reached as GameCore::fb()). The SDK reports itself initialised
// once this component's Start has run, as the real SDK does a moment after start-up; the game's
// start waits for that. A scene may place one with autoInitialize off to hold the start-up until
// CompleteInitialization(). Whether the player is signed in is the SDK's own state (the provider's
// session). Main thread only.
#pragma once

#include <string>

#include "core/base/ASingletonMonoConcrete.h"
#include "social/SignInCallbacks.h"

class FacebookManager : public ASingletonMonoConcrete<FacebookManager> {
public:
    static constexpr const char* kTypeName = "FacebookManager";

    bool autoInitialize = true;
    SignInCallbacks callbacks;

    bool IsInitialized() const { return _initialized; }
    bool IsInited() const { return _initialized; }
    void CompleteInitialization();

    bool IsLoggedIn() const;
    // The signed-in account's user id; empty when signed out.
    std::string UserId() const;

    // Signs in (the provider may ask the player) and loads the account.
    void TryLogIn();
    // Signs out of the SDK and loads the guest account.
    void LogOut();

protected:
    void Awake() override;
    void Start() override;

private:
    bool _initialized = false;
};
