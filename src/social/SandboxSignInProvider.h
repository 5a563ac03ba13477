// The local sandbox identity provider: the default implementation of the three sign-in services,
// for a game with no real provider within reach. A sign-in opens the sign-in sheet (SignInSheet)
// on top of the current screen, where the player enters an account name; the name becomes the
// service's stable account id, and the provider signs an identity token for it with the sign-in
// key (Platform::SandboxIdentity), which the backend checks with the same key.
//
// Like a real service it keeps its session per service across runs (the account id, in the
// preferences as "SandboxSession<service number>"; never the token, which Resume signs anew), so
// the next start resumes the account without asking. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/services/SignInProvider.h"

class SandboxSignInProvider : public Platform::ISignInProvider {
public:
    explicit SandboxSignInProvider(std::string key) : _identity(std::move(key)) {}

    void SignIn(Platform::SignInService service, Answer answer) override;
    std::optional<Platform::SignInIdentity> Resume(Platform::SignInService service,
                                                   const std::string& accountId) override;
    std::optional<Platform::SignInIdentity> Current(Platform::SignInService service) override;
    void SignOut(Platform::SignInService service) override;

    // The sheet's answer: the account `name` (none: the player declined). Returns the error to
    // show when the name cannot be an account, else empty (the sign-in is answered).
    std::string Reply(Platform::SignInService service, const std::optional<std::string>& name,
                      const ISignInProvider::Answer& answer);

    static std::string SessionKey(Platform::SignInService service);

private:
    Platform::SandboxIdentity _identity;
};
