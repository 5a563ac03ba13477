// A sign-in button of the settings window, on the button's object: it shows the sign-in or the
// sign-out text, binds the press to its service's sign-in or sign-out, and follows the service's
// notices: a login start opens the "Processing" blocker; success, failure and sign-out close it
// and reload the main menu with the account now in use.
#pragma once

#include <string>

#include "menus/SignInSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/LifeToken.h"
#include "platform/engine/Signal.h"

struct SignInCallbacks;

namespace Engine {
class Button;
class Text;
}  // namespace Engine

class ASignInComponent : public Engine::Component {
public:
    using ButtonState = SignInSettings::ButtonState;

    std::string _signInText;
    std::string _signOutText;
    Engine::Button* _signInButton = nullptr;
    Engine::Text* _signInTextbox = nullptr;

    // Shows the state and binds the press (LogIn: sign in, LogOut: sign out, Unavailable: none).
    virtual void Init(ButtonState buttonState);
    // Follows the service's notices (again from scratch: Unsubscribe first).
    virtual void Subscribe();
    virtual void Unsubscribe();

protected:
    void OnEnable() override { Subscribe(); }
    void OnDestroy() override;

    virtual SignInCallbacks& Callbacks() = 0;
    // The component that holds the callbacks, when one does (it may go first at teardown); none
    // for a service that lives for the process.
    virtual Engine::Component* CallbacksOwner() { return nullptr; }
    virtual void SignIn() = 0;
    virtual void SignOut() = 0;

private:
    void Bind(void (ASignInComponent::*action)());
    void Unbind();
    // Closes the blocker and reloads the main menu.
    static void ShowResult();

    Engine::Signal<>::Token _click = 0;
    struct Tokens {
        Engine::Signal<>::Token start = 0, success = 0, failure = 0, logout = 0;
    } _tokens;
    SignInCallbacks* _subscribed = nullptr;
    bool _ownedByComponent = false;
    Engine::WeakRef<Engine::Component> _owner;
};
