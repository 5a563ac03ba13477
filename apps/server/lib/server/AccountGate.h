// Who may act for an account (docs/server-auth.md). Every user-document request passes here
// between parsing its body and running it:
//
//   - an account that does not exist has nothing to protect: reads answer 404 or false, and a
//     request that creates it (/create, or /update with "insert") gets a new secret, answered in
//     the X-Account-Secret header;
//   - an account with a stored secret needs "Authorization: Bearer <secret>"; without it the
//     answer is 401 and nothing changes;
//   - an account from before secrets (none stored) is claimed by its first request, which gets
//     the secret the way a creation does; later requests need it;
//   - an account of the sign-in service (SignInVerifier::Governs) needs that service's token,
//     checked by the verifier, for every request, its creation included; it has no secret.
//
// Per client address, creations and claims share one budget and refused credentials another;
// an exhausted budget answers 429. With AuthMode::Off requests run unchecked and no secret is
// issued, for a gateway that authenticates and for load tools.
//
// Issuing or forgetting a secret takes the account's lock exclusively, so that two first requests
// cannot both claim an account and a creation cannot interleave with a deletion; the requests
// acting for the account hold it shared.
#pragma once

#include <array>
#include <shared_mutex>
#include <string>
#include <string_view>

#include "server/AccountStore.h"
#include "server/Answer.h"
#include "server/DocumentProtocol.h"
#include "server/DocumentStore.h"
#include "server/RateLimiter.h"
#include "server/Settings.h"

namespace EncoreServer {

class AccountGate {
public:
    struct Limits {
        int creationsPerMinute = 10;  // per client address: accounts created and claimed
        int refusalsPerMinute = 10;   // per client address: requests with a wrong credential
    };
    // `accounts` may be null with AuthMode::Off; `signIn` may be null (no sign-in tokens).
    AccountGate(AuthMode mode, AccountStore* accounts, DocumentStore& documents,
                DocumentProtocol& protocol, Limits limits, SignInVerifier* signIn = nullptr);

    enum class Operation { Create, Read, Update, Delete };
    struct Outcome {
        Answer answer;
        std::string issuedSecret;  // set when this request created or claimed the account
    };
    // Runs `operation` for `request` when `authorization` (the header's value) may act for the
    // account; `client` is the caller's ClientAddress::Key.
    Outcome Handle(Operation operation, const RequestBody& request, std::string_view authorization,
                   const std::string& client);

private:
    enum class Check { Allowed, Refused };
    Answer Run(Operation operation, const RequestBody& request, bool* changed);
    Check Verify(const std::string& id, const CredentialDigest& stored,
                 std::string_view authorization) const;
    Outcome Refuse(const std::string& client);
    // A request for an account of the sign-in service: its token or nothing.
    Outcome HandleSignedIn(Operation operation, const RequestBody& request,
                           std::string_view authorization, const std::string& client);
    // Issues a secret for `request`'s account and runs the request; under the exclusive lock.
    Outcome Issue(Operation operation, const RequestBody& request, const std::string& client,
                  bool claim);
    std::shared_mutex& LockFor(std::string_view id);

    const AuthMode _mode;
    AccountStore* _accounts;
    DocumentStore& _documents;
    DocumentProtocol& _protocol;
    SignInVerifier* _signIn;
    RateLimiter _issues;
    RateLimiter _refusals;
    std::array<std::shared_mutex, 1024> _locks;
};

}  // namespace EncoreServer
