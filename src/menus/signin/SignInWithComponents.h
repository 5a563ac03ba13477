// The three sign-in buttons: the games service, the social network and the phone maker's account.
// The phone maker's button hides itself whatever its state: that sign-in is not offered in the
// settings.
#pragma once

#include "menus/signin/ASignInComponent.h"

class SignInWithGPGComponent : public ASignInComponent {
protected:
    SignInCallbacks& Callbacks() override;
    void SignIn() override;
    void SignOut() override;
};

class SignInWithFacebookComponent : public ASignInComponent {
public:
    void Init(ButtonState buttonState) override;

protected:
    SignInCallbacks& Callbacks() override;
    Engine::Component* CallbacksOwner() override;
    void SignIn() override;
    void SignOut() override;
};

class SignInWithAppleComponent : public ASignInComponent {
public:
    void Init(ButtonState buttonState) override;

protected:
    SignInCallbacks& Callbacks() override;
    Engine::Component* CallbacksOwner() override;
    void SignIn() override;
    void SignOut() override;
};
