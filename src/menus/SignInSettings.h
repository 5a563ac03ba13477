// The settings window's seam to the sign-in services: which account the player is signed in
// with, and how each sign-in button behaves in its state. While no service is set, sign-in is
// not available: the three buttons say so and cannot be pressed.
#pragma once

#include <string>

#include "data/SocialNames.h"

namespace Engine {
class Button;
class Text;
}  // namespace Engine

class SignInSettings {
public:
    // A sign-in button's state: offer to sign in, offer to sign out, or not offered.
    enum class ButtonState { LogIn = 0, LogOut = 1, Unavailable = 2 };

    virtual ~SignInSettings() = default;
    virtual bool IsLoggedWithFacebook() const = 0;
    virtual bool IsLoggedWithApple() const = 0;
    virtual bool HasGamesServiceAccount() const = 0;
    // The platform name (Constants::Social::SocialNames) the sign-in service now counts as current.
    virtual void SetCurrentPlatform(const std::string& platformName) = 0;
    // Labels and binds the button of `type` for `state`.
    virtual void InitButton(Constants::Social::NetworkType type, ButtonState state,
                            Engine::Button& button, Engine::Text& label) = 0;

    // The services' answer, or nullptr while there is none. Not owned.
    static SignInSettings* Current();
    static void SetCurrent(SignInSettings* settings);
};
