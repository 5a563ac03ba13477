// What the three sign-in services share: the platform's sign-in provider (the local sandbox
// provider unless one is installed), the guest id every sign-out returns to, and the switch of
// the player's document to another account. Every switch goes through PlayerInfo::LoadNewUser,
// so an account without a document starts from the progress on this device and one with a
// document brings its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/services/SignInProvider.h"

class SignInAccounts {
public:
    // The provider in use; the sandbox provider (with its sign-in sheet) when none was installed.
    static Platform::ISignInProvider& Provider();
    // Installs `provider` (tests, another platform); none restores the sandbox provider.
    static void SetProvider(std::shared_ptr<Platform::ISignInProvider> provider);

    // The key the sandbox provider signs its tokens with (a launch setting).
    static void SetSandboxKey(std::string key);
    static const std::string& SandboxKey();

    static void SetGuestId(std::string guestId);
    static const std::string& GuestId();

    // Makes `identity` the player's account: its token goes to the request layer, then the
    // account's document is loaded and `done` runs.
    static void SwitchTo(const Platform::SignInIdentity& identity, std::function<void()> done);
    // Back to the guest account. The signed-out account's token stays for this run: requests for
    // it may still be queued, and without it they would be refused for good.
    static void SwitchToGuest(std::function<void()> done);
};
