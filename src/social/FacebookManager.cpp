/*
 * Drives the social-network sign-in as a chain of callbacks: the shared provider signs in or out,
 * the current platform name is set, SignInAccounts loads the matching account, and the success or
 * logout callback runs when that load reports back. The object keeps no login state of its own;
 * IsLoggedIn and UserId read the provider's current session on each call.
 */
#include "social/FacebookManager.h"

#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/SocialNames.h"
#include "social/SignInAccounts.h"
#include "social/SocialAuth.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
FacebookManager& GameCore::fb() {
    return FacebookManager::Get();
}

namespace {

using Platform::SignInService;

}  // namespace

void FacebookManager::Awake() {
    Dbg::Log("FacebookManager awakened", Dbg::Green);
}

void FacebookManager::Start() {
    if (autoInitialize) {
        CompleteInitialization();
    }
}

void FacebookManager::CompleteInitialization() {
    _initialized = true;
    Dbg::Log("[FacebookManager] :: InitCallback :: Facebook init successs", Dbg::Green);
}

bool FacebookManager::IsLoggedIn() const {
    return SignInAccounts::Provider().Current(SignInService::SocialNetwork).has_value();
}

std::string FacebookManager::UserId() const {
    const auto current = SignInAccounts::Provider().Current(SignInService::SocialNetwork);
    return current ? current->accountId : std::string();
}

void FacebookManager::TryLogIn() {
    callbacks.onLoginStart();
    // The answer may come after this component is gone, so both lambdas hold a weak reference and
    // test it before touching the callbacks.
    Engine::WeakRef<FacebookManager> self(this);
    SignInAccounts::Provider().SignIn(
        SignInService::SocialNetwork, [self](const Platform::SignInResult& result) {
            FacebookManager* manager = self.Get();
            if (manager == nullptr) {
                return;
            }
            // An identity with an empty account id counts as a failure too, so no account is ever
            // loaded here under an empty id.
            if (!result.identity || result.identity->accountId.empty()) {
                manager->callbacks.onLoginFailed();
                return;
            }
            GameCore::social().currentSocialPlatform =
                Constants::Social::SocialNames().at(Constants::Social::NetworkType::Facebook);
            SignInAccounts::SwitchTo(*result.identity, [self] {
                if (FacebookManager* loaded = self.Get()) {
                    loaded->callbacks.onLoginSuccess();
                }
            });
        });
}

void FacebookManager::LogOut() {
    callbacks.onLoginStart();
    // The session ends before the guest load starts, so code run by that load does not find the
    // network account still signed in.
    SignInAccounts::Provider().SignOut(SignInService::SocialNetwork);
    GameCore::social().currentSocialPlatform =
        Constants::Social::SocialNames().at(Constants::Social::NetworkType::Anonymus);
    Engine::WeakRef<FacebookManager> self(this);
    SignInAccounts::SwitchToGuest([self] {
        if (FacebookManager* manager = self.Get()) {
            manager->callbacks.onLogout();
        }
    });
}
