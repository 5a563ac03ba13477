#include "server/AccountGate.h"

#include <functional>
#include <mutex>

namespace EncoreServer {

AccountGate::AccountGate(AuthMode mode, AccountStore* accounts, DocumentStore& documents,
                         DocumentProtocol& protocol, Limits limits, SignInVerifier* signIn)
    : _mode(mode),
      _accounts(accounts),
      _documents(documents),
      _protocol(protocol),
      _signIn(signIn),
      _issues(limits.creationsPerMinute),
      _refusals(limits.refusalsPerMinute) {}

std::shared_mutex& AccountGate::LockFor(std::string_view id) {
    return _locks[std::hash<std::string_view>{}(id) % _locks.size()];
}

Answer AccountGate::Run(Operation operation, const RequestBody& request, bool* changed) {
    switch (operation) {
        case Operation::Create:
            return _protocol.Create(request, changed);
        case Operation::Read:
            return _protocol.Read(request);
        case Operation::Update:
            return _protocol.Update(request, changed);
        case Operation::Delete:
            return _protocol.Delete(request, changed);
    }
    return Answer::Error(500, "unknown operation");
}

AccountGate::Check AccountGate::Verify(const std::string& id, const CredentialDigest& stored,
                                       std::string_view authorization) const {
    const auto credential = PresentedCredential::FromHeader(authorization);
    if (!credential) {
        return Check::Refused;
    }
    switch (credential->kind) {
        case CredentialKind::AccountSecret:
            return AccountSecret::Same(AccountSecret::Digest(credential->value), stored)
                       ? Check::Allowed
                       : Check::Refused;
        case CredentialKind::SignInToken:
            return _signIn && _signIn->Vouches(id, credential->value) ? Check::Allowed
                                                                      : Check::Refused;
    }
    return Check::Refused;
}

AccountGate::Outcome AccountGate::Refuse(const std::string& client) {
    _refusals.Spend(client);
    return {Answer::Error(401, "this account needs its secret (Authorization: Bearer <secret>)"),
            {}};
}

AccountGate::Outcome AccountGate::Issue(Operation operation, const RequestBody& request,
                                        const std::string& client, bool claim) {
    if (!_issues.Spend(client)) {
        return {Answer::Error(429, "too many new accounts from this address; try again later"), {}};
    }
    std::string secret = AccountSecret::Generate();
    // Stored before the document: from the moment the account exists it has its secret, so no
    // other request can take it for an unclaimed one.
    if (auto error = _accounts->Put(request.id, CredentialKind::AccountSecret,
                                    AccountSecret::Digest(secret));
        !error.empty()) {
        return {Answer::Error(500, error), {}};
    }
    bool changed = false;
    Outcome outcome{Run(operation, request, &changed), {}};
    if (operation == Operation::Delete && changed) {
        _accounts->Erase(request.id);  // claimed and deleted at once: nothing left to own
        return outcome;
    }
    // A creation that stored nothing leaves a digest without a document, which the next creation
    // replaces.
    if (claim || changed) {
        outcome.issuedSecret = std::move(secret);
    }
    return outcome;
}

AccountGate::Outcome AccountGate::HandleSignedIn(Operation operation, const RequestBody& request,
                                                 std::string_view authorization,
                                                 const std::string& client) {
    // Only the sign-in service's token acts for its accounts, whatever the account's state: no
    // secret is issued, so a second device signed in to the same account reaches the document.
    const auto credential = PresentedCredential::FromHeader(authorization);
    if (!credential || credential->kind != CredentialKind::SignInToken ||
        !_signIn->Vouches(request.id, credential->value)) {
        return Refuse(client);
    }
    std::shared_lock shared(LockFor(request.id));
    return {Run(operation, request, nullptr), {}};
}

AccountGate::Outcome AccountGate::Handle(Operation operation, const RequestBody& request,
                                         std::string_view authorization,
                                         const std::string& client) {
    if (_mode == AuthMode::Off) {
        return {Run(operation, request, nullptr), {}};
    }
    if (!_refusals.Allows(client)) {
        return {Answer::Error(429, "too many refused requests from this address; try again later"),
                {}};
    }
    if (_signIn && _signIn->Governs(request.id)) {
        return HandleSignedIn(operation, request, authorization, client);
    }
    const bool creates =
        operation == Operation::Create || (operation == Operation::Update && request.insert);
    std::shared_mutex& lock = LockFor(request.id);
    {
        std::shared_lock shared(lock);
        const auto exists = _documents.Exists(request.id);
        if (!exists.Ok()) {
            return {Answer::Error(500, "database read failed: " + exists.error), {}};
        }
        if (!exists.value && !creates) {
            return {Run(operation, request, nullptr), {}};  // 404 or false: nothing to protect
        }
        if (exists.value) {
            if (const auto stored = _accounts->Find(request.id, CredentialKind::AccountSecret)) {
                if (Verify(request.id, *stored, authorization) == Check::Refused) {
                    return Refuse(client);
                }
                if (operation != Operation::Delete) {
                    return {Run(operation, request, nullptr), {}};
                }
            }
        }
    }
    // Creating, claiming or deleting: the account's credential changes. Held in the store too, so
    // that instances sharing it do not issue two secrets for one account.
    std::unique_lock exclusive(lock);
    std::string unheld;
    const auto hold = _documents.Hold(request.id, unheld);
    if (!hold) {
        return {Answer::Error(500, "database write failed: " + unheld), {}};
    }
    const auto exists = _documents.Exists(request.id);
    if (!exists.Ok()) {
        return {Answer::Error(500, "database read failed: " + exists.error), {}};
    }
    if (!exists.value) {
        return creates ? Issue(operation, request, client, false)
                       : Outcome{Run(operation, request, nullptr), {}};
    }
    const auto stored = _accounts->Find(request.id, CredentialKind::AccountSecret);
    if (!stored) {
        return Issue(operation, request, client, true);
    }
    if (Verify(request.id, *stored, authorization) == Check::Refused) {
        return Refuse(client);
    }
    bool changed = false;
    Outcome outcome{Run(operation, request, &changed), {}};
    if (operation == Operation::Delete && changed) {
        // Should this fail, the digest left behind is replaced by the next creation.
        _accounts->Erase(request.id);
    }
    return outcome;
}

}  // namespace EncoreServer
