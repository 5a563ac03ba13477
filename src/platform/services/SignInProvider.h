// The platform's sign-in services (a games service, a social network, the phone maker's account)
// as the game may use them: sign in (the service may ask the player), resume a session kept from
// an earlier run without asking, sign out, and the revocation of an account by the service. An
// identity is the account id the service gives the player and a token the backend can check for
// that id; the token is handed to the request layer and never stored or logged.
//
// The default implementation is the local sandbox provider (social/SandboxSignInProvider), whose
// sign-in sheet asks for an account name; FakeSignInProvider scripts answers for tests.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/services/SandboxIdentity.h"

namespace Platform {

struct SignInIdentity {
    std::string accountId;
    std::string token;
};

// The answer of a sign-in: the identity, or none with a text saying why (cancelled, failed).
struct SignInResult {
    std::optional<SignInIdentity> identity;
    std::string error;
};

class ISignInProvider {
public:
    using Answer = std::function<void(const SignInResult&)>;

    virtual ~ISignInProvider() = default;

    // Signs in with `service`, asking the player when the service must; `answer` runs once, on
    // the main thread, possibly before SignIn returns.
    virtual void SignIn(SignInService service, Answer answer) = 0;
    // The session of `service` for `accountId` kept from an earlier sign-in, renewed without
    // asking; none when the service no longer knows the account.
    virtual std::optional<SignInIdentity> Resume(SignInService service,
                                                 const std::string& accountId) = 0;
    // The account `service` is signed in with now, if any.
    virtual std::optional<SignInIdentity> Current(SignInService service) = 0;
    virtual void SignOut(SignInService service) = 0;
};

}  // namespace Platform
