// The sign-in buttons' common steps; see ASignInComponent.h.
#include "menus/signin/ASignInComponent.h"

#include <memory>

#include "core/base/GameCore.h"
#include "core/player/MainMenuState.h"
#include "core/player/PlayerManager.h"
#include "core/windows/WindowManager.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Text.h"
#include "social/SignInCallbacks.h"

void ASignInComponent::Init(ButtonState buttonState) {
    // Init can run again with another state. Without dropping the earlier press first, one click
    // could run both sign-in and sign-out.
    Unbind();
    const bool signOut = buttonState == ButtonState::LogOut;
    if (_signInTextbox != nullptr) {
        // Unavailable also gets the sign-in text, since only LogOut selects the other one.
        _signInTextbox->SetText(signOut ? _signOutText : _signInText);
    }
    if (_signInButton == nullptr) {
        return;
    }
    _signInButton->interactable = buttonState != ButtonState::Unavailable;
    if (buttonState == ButtonState::Unavailable) {
        return;
    }
    Bind(signOut ? &ASignInComponent::SignOut : &ASignInComponent::SignIn);
}

// Needs a non-null _signInButton, which Init checks beforehand. The member pointer still
// dispatches virtually, so the press reaches the derived class's SignIn or SignOut.
void ASignInComponent::Bind(void (ASignInComponent::*action)()) {
    Engine::WeakRef<ASignInComponent> self(this);
    _click = _signInButton->onClick.Add([self, action] {
        if (ASignInComponent* button = self.Get()) {
            (button->*action)();
        }
    });
}

void ASignInComponent::Unbind() {
    // A token of 0 means nothing is bound, which makes a repeated Unbind harmless.
    if (_signInButton != nullptr && _click != 0) {
        _signInButton->onClick.Remove(_click);
    }
    _click = 0;
}

void ASignInComponent::Subscribe() {
    Unsubscribe();
    SignInCallbacks& callbacks = Callbacks();
    // Remembered so that Unsubscribe removes the tokens from the same callbacks that issued them.
    _subscribed = &callbacks;
    Engine::Component* owner = CallbacksOwner();
    // Kept beside the weak reference because an empty _owner alone cannot tell a service without
    // an owner from one whose owner is already destroyed.
    _ownedByComponent = owner != nullptr;
    _owner = owner;
    // None of the four handlers captures this component, so they need nothing from it when they
    // run.
    _tokens.start = callbacks.onLoginStart.Add(
        [] { GameCore::windowManager().OpenBlocker(BlockerText::Processing); });
    _tokens.success = callbacks.onLoginSuccess.Add(&ShowResult);
    _tokens.failure = callbacks.onLoginFailed.Add(&ShowResult);
    _tokens.logout = callbacks.onLogout.Add(&ShowResult);
}

void ASignInComponent::Unsubscribe() {
    if (_subscribed == nullptr) {
        return;
    }
    // A service component already gone took its callbacks with it.
    if (!_ownedByComponent || _owner.Get() != nullptr) {
        _subscribed->onLoginStart.Remove(_tokens.start);
        _subscribed->onLoginSuccess.Remove(_tokens.success);
        _subscribed->onLoginFailed.Remove(_tokens.failure);
        _subscribed->onLogout.Remove(_tokens.logout);
    }
    _subscribed = nullptr;
    _owner = nullptr;
    _tokens = {};
}

void ASignInComponent::OnDestroy() {
    Unbind();
    Unsubscribe();
}

void ASignInComponent::ShowResult() {
    // The blocker closes even when there is no player manager; only the return to the main menu
    // depends on one.
    GameCore::windowManager().CloseBlocker();
    if (auto* manager = Managers::PlayerManager::PlayerManager::FromGameManager()) {
        manager->_player->TransitionTo(std::make_shared<Model::PlayerStates::MainMenuState>());
    }
}
