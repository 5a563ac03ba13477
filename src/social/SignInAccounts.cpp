// The shared sign-in state; see SignInAccounts.h.
#include "social/SignInAccounts.h"

#include "backend/SignInTokens.h"
#include "core/base/GameCore.h"
#include "data/PlayerInfo.h"
#include "social/SandboxSignInProvider.h"

namespace {

std::shared_ptr<Platform::ISignInProvider>& Installed() {
    static std::shared_ptr<Platform::ISignInProvider> provider;
    return provider;
}

std::string& Key() {
    static std::string key;
    return key;
}

std::string& Guest() {
    static std::string guest;
    return guest;
}

}  // namespace

// Builds the sandbox provider on first use with the key held at that moment. Fetch the reference
// anew for each use, since SetProvider and SetSandboxKey can replace the object behind it.
Platform::ISignInProvider& SignInAccounts::Provider() {
    if (!Installed()) {
        Installed() = std::make_shared<SandboxSignInProvider>(Key());
    }
    return *Installed();
}

void SignInAccounts::SetProvider(std::shared_ptr<Platform::ISignInProvider> provider) {
    Installed() = std::move(provider);
}

void SignInAccounts::SetSandboxKey(std::string key) {
    Key() = std::move(key);
    // The sandbox provider took its key when it was built, so it must be dropped to pick up a new
    // one. A provider of another type stays installed, and with none installed the cast gives
    // nullptr.
    if (dynamic_cast<SandboxSignInProvider*>(Installed().get()) != nullptr) {
        Installed().reset();  // made again with the new key
    }
}

const std::string& SignInAccounts::SandboxKey() {
    return Key();
}

void SignInAccounts::SetGuestId(std::string guestId) {
    Guest() = std::move(guestId);
}

const std::string& SignInAccounts::GuestId() {
    return Guest();
}

void SignInAccounts::SwitchTo(const Platform::SignInIdentity& identity,
                              std::function<void()> done) {
    // Kept before the load starts, so requests made while loading can already use the token.
    if (!identity.token.empty()) {
        SignInTokens::Shared().Keep(identity.accountId, identity.token);
    }
    GameCore::playerInfo().LoadNewUser(identity.accountId, std::move(done));
}

void SignInAccounts::SwitchToGuest(std::function<void()> done) {
    // The guest id is read at this moment, so SetGuestId must have run earlier.
    GameCore::playerInfo().LoadNewUser(Guest(), std::move(done));
}
