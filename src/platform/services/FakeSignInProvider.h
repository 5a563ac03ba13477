// A sign-in provider for tests: each SignIn answers at once with the account name set for that
// service (an identity of the sandbox scheme under the given key), or with the failure set
// instead. Sessions are kept like a real service's, so Resume and Current behave as after a
// sign-in.
#pragma once

#include <map>
#include <string>

#include "platform/services/SignInProvider.h"

namespace Platform {

class FakeSignInProvider : public ISignInProvider {
public:
    explicit FakeSignInProvider(std::string key) : _identity(std::move(key)) {}

    // The next sign-ins with `service` choose account `name`.
    void AnswerWith(SignInService service, std::string name);
    // The next sign-ins with `service` fail with `error`.
    void FailWith(SignInService service, std::string error);
    // The service forgets the account (as after a revocation).
    void Forget(SignInService service) { _sessions.erase(service); }
    int signIns = 0;

    void SignIn(SignInService service, Answer answer) override;
    std::optional<SignInIdentity> Resume(SignInService service,
                                         const std::string& accountId) override;
    std::optional<SignInIdentity> Current(SignInService service) override;
    void SignOut(SignInService service) override { _sessions.erase(service); }

private:
    struct Script {
        std::string name;
        std::string error;
    };
    SandboxIdentity _identity;
    std::map<SignInService, Script> _scripts;
    std::map<SignInService, std::string> _sessions;  // service -> account id
};

}  // namespace Platform
