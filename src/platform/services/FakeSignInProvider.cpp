// Scripted sign-in answers; see FakeSignInProvider.h.
#include "platform/services/FakeSignInProvider.h"

namespace Platform {

void FakeSignInProvider::AnswerWith(SignInService service, std::string name) {
    // Replaces the whole script, so an earlier error is cleared; it stays in force until replaced.
    _scripts[service] = Script{std::move(name), {}};
}

void FakeSignInProvider::FailWith(SignInService service, std::string error) {
    _scripts[service] = Script{{}, std::move(error)};
}

void FakeSignInProvider::SignIn(SignInService service, Answer answer) {
    ++signIns;
    // Copied, so the answer callback may set a new script without changing this one; a service
    // without a script fails as "cancelled".
    const Script script = _scripts.count(service) ? _scripts[service] : Script{{}, "cancelled"};
    const auto id =
        script.error.empty() ? SandboxIdentity::AccountId(service, script.name) : std::nullopt;
    // Without a scripted error, this means the name gave no account id. A failed sign-in leaves an
    // earlier session as it was.
    if (!id) {
        answer(SignInResult{std::nullopt, script.error.empty() ? "no account" : script.error});
        return;
    }
    // Stored before the answer goes out, so Current already finds the session inside the callback.
    _sessions[service] = *id;
    answer(SignInResult{SignInIdentity{*id, _identity.TokenFor(*id)}, {}});
}

std::optional<SignInIdentity> FakeSignInProvider::Resume(SignInService service,
                                                         const std::string& accountId) {
    const auto found = _sessions.find(service);
    // Only the account that last signed in with this service can resume.
    if (found == _sessions.end() || found->second != accountId) {
        return std::nullopt;
    }
    return SignInIdentity{accountId, _identity.TokenFor(accountId)};
}

std::optional<SignInIdentity> FakeSignInProvider::Current(SignInService service) {
    const auto found = _sessions.find(service);
    if (found == _sessions.end()) {
        return std::nullopt;
    }
    return SignInIdentity{found->second, _identity.TokenFor(found->second)};
}

}  // namespace Platform
