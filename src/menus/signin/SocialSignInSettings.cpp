// The sign-in buttons' services; see SocialSignInSettings.h.
#include "menus/signin/SocialSignInSettings.h"

#include "core/base/GameCore.h"
#include "menus/signin/SignInWithComponents.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "social/FacebookManager.h"
#include "social/InitAppleAuth.h"
#include "social/SocialAuth.h"

namespace {

using Constants::Social::NetworkType;

// Reuses a component already on the button, so that setting up the same button again does not add
// a second one, which would bind another press and subscribe another set of handlers.
template <typename Component>
ASignInComponent& ComponentOn(Engine::Button& button) {
    Engine::GameObject& object = button.gameObject();
    if (auto* found = object.GetComponent<Component>()) {
        return *found;
    }
    return object.AddComponent<Component>();
}

// Any type other than Facebook and AppleID falls to the games service. Caption splits the types
// the same way, so a new service needs a case in both switches, or its button gets the wrong text
// or component.
ASignInComponent& For(NetworkType type, Engine::Button& button) {
    switch (type) {
        case NetworkType::Facebook:
            return ComponentOn<SignInWithFacebookComponent>(button);
        case NetworkType::AppleID:
            return ComponentOn<SignInWithAppleComponent>(button);
        default:
            return ComponentOn<SignInWithGPGComponent>(button);
    }
}

const char* Caption(NetworkType type) {
    switch (type) {
        case NetworkType::Facebook:
            return "Social network";
        case NetworkType::AppleID:
            return "Phone account";
        default:
            return "Games service";
    }
}

}  // namespace

bool SocialSignInSettings::IsLoggedWithFacebook() const {
    return GameCore::fb().IsLoggedIn();
}

bool SocialSignInSettings::IsLoggedWithApple() const {
    InitAppleAuth& apple = GameCore::apple();
    // Both conditions are needed: a login with an empty user id counts as not logged in.
    return apple.AppleLoggedIn() && !apple.AppleUserId().empty();
}

bool SocialSignInSettings::HasGamesServiceAccount() const {
    return GameCore::social().IsSocialAccCreated();
}

void SocialSignInSettings::SetCurrentPlatform(const std::string& platformName) {
    GameCore::social().currentSocialPlatform = platformName;
}

void SocialSignInSettings::InitButton(NetworkType type, ButtonState state, Engine::Button& button,
                                      Engine::Text& label) {
    ASignInComponent& component = For(type, button);
    // The texts, button and label must be in place before Init, which reads them. For Facebook in
    // the LogOut state the label becomes "Social network: Sign out".
    component._signInText = std::string(Caption(type)) + ": Sign in";
    component._signOutText = std::string(Caption(type)) + ": Sign out";
    component._signInButton = &button;
    component._signInTextbox = &label;
    // The call is virtual, so an AppleID button ends up hidden here, even though its texts were
    // just set.
    component.Init(state);
}
