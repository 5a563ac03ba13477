// The settings window's sign-in buttons over the three sign-in services (installed as
// SignInSettings::Current by the scene registration): each button gets the sign-in component of
// its service, which labels it, binds it and follows that service's notices.
#pragma once

#include "menus/SignInSettings.h"

class SocialSignInSettings : public SignInSettings {
public:
    bool IsLoggedWithFacebook() const override;
    bool IsLoggedWithApple() const override;
    bool HasGamesServiceAccount() const override;
    void SetCurrentPlatform(const std::string& platformName) override;
    void InitButton(Constants::Social::NetworkType type, ButtonState state, Engine::Button& button,
                    Engine::Text& label) override;
};
