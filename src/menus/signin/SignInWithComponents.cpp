// The three sign-in buttons; see SignInWithComponents.h.
#include "menus/signin/SignInWithComponents.h"

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "platform/engine/GameObject.h"
#include "social/FacebookManager.h"
#include "social/InitAppleAuth.h"
#include "social/SocialAuth.h"

// This class keeps the base's null CallbacksOwner, so Unsubscribe removes its handlers without
// checking that the service is alive. The service must therefore outlive the button.
SignInCallbacks& SignInWithGPGComponent::Callbacks() {
    return GameCore::social().callbacks;
}

void SignInWithGPGComponent::SignIn() {
    GameCore::social().Login_PlatformSocial();
}

void SignInWithGPGComponent::SignOut() {
    GameCore::social().Logout_PlatformSocial();
}

// Adds only the log line; the text and the press come from the base.
void SignInWithFacebookComponent::Init(ButtonState buttonState) {
    Dbg::Log("[SignInWithFacebookComponent] :: Init :: Initializing signincomponent", Dbg::Green);
    ASignInComponent::Init(buttonState);
}

SignInCallbacks& SignInWithFacebookComponent::Callbacks() {
    return GameCore::fb().callbacks;
}

// The manager holds the callbacks itself, so its lifetime decides whether Unsubscribe may still
// touch them.
Engine::Component* SignInWithFacebookComponent::CallbacksOwner() {
    return &GameCore::fb();
}

void SignInWithFacebookComponent::SignIn() {
    GameCore::fb().TryLogIn();
}

void SignInWithFacebookComponent::SignOut() {
    GameCore::fb().LogOut();
}

// The base Init is not called, so no text is set and no press is bound, whatever state is passed
// in.
void SignInWithAppleComponent::Init(ButtonState) {
    // Hidden rather than destroyed: the settings window keeps a pointer to the button.
    gameObject().SetActive(false);
}

SignInCallbacks& SignInWithAppleComponent::Callbacks() {
    return GameCore::apple().callbacks;
}

// Same arrangement as the Facebook button: the service object is the owner of its callbacks.
Engine::Component* SignInWithAppleComponent::CallbacksOwner() {
    return &GameCore::apple();
}

void SignInWithAppleComponent::SignIn() {
    GameCore::apple().SignInWithApple();
}

void SignInWithAppleComponent::SignOut() {
    GameCore::apple().LogOut();
}
