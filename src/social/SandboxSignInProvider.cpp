// The sandbox provider's sessions and sheet; see SandboxSignInProvider.h.
#include "social/SandboxSignInProvider.h"

#include "core/base/Dbg.h"
#include "platform/services/Preferences.h"
#include "social/SignInSheet.h"

namespace {

Platform::Preferences& Prefs() {
    return Platform::Preferences::Shared();
}

}  // namespace

// The key ends in the enum's number: a service with value 2 is kept under "SandboxSession2".
// Renumbering SignInService would therefore lose or swap sessions already saved.
std::string SandboxSignInProvider::SessionKey(Platform::SignInService service) {
    return "SandboxSession" + std::to_string(static_cast<int>(service));
}

// Leaves the work to Reply, whose return value goes back to the sheet: a text means the name was
// refused and `answer` has not run, empty means it has.
void SandboxSignInProvider::SignIn(Platform::SignInService service,
                                   ISignInProvider::Answer answer) {
    SignInSheet::Open(service, [this, service, answer](const std::optional<std::string>& name) {
        return Reply(service, name, answer);
    });
}

std::string SandboxSignInProvider::Reply(Platform::SignInService service,
                                         const std::optional<std::string>& name,
                                         const ISignInProvider::Answer& answer) {
    if (!name) {
        answer(Platform::SignInResult{std::nullopt, "cancelled by the player"});
        return {};
    }
    const std::optional<std::string> id = Platform::SandboxIdentity::AccountId(service, *name);
    // Nothing is saved or answered for a refused name, so the sign-in stays open for another try.
    if (!id) {
        return "Enter an account name of 1 to " +
               std::to_string(Platform::SandboxIdentity::kMaxNameLength) + " characters.";
    }
    // The session is saved before `answer` runs, because the receiver may call Current() or start
    // loading the account at once.
    Prefs().SetString(SessionKey(service), *id);
    Prefs().Save();
    Dbg::Log("[SandboxSignInProvider] :: SignIn :: signed in as " + *id, Dbg::Green);
    answer(Platform::SignInResult{Platform::SignInIdentity{*id, _identity.TokenFor(*id)}, {}});
    return {};
}

std::optional<Platform::SignInIdentity> SandboxSignInProvider::Resume(
    Platform::SignInService service, const std::string& accountId) {
    // Only the account last signed in for this service resumes: with "a" stored, asking for "b"
    // gives none. Without the empty test, an empty id would match an empty session and be given a
    // token.
    if (accountId.empty() || Prefs().GetString(SessionKey(service)) != accountId) {
        return std::nullopt;
    }
    return Platform::SignInIdentity{accountId, _identity.TokenFor(accountId)};
}

std::optional<Platform::SignInIdentity> SandboxSignInProvider::Current(
    Platform::SignInService service) {
    const std::string id = Prefs().GetString(SessionKey(service));
    if (id.empty()) {
        return std::nullopt;
    }
    // A token is signed on each call, even for callers that only ask whether a session exists.
    return Platform::SignInIdentity{id, _identity.TokenFor(id)};
}

void SandboxSignInProvider::SignOut(Platform::SignInService service) {
    Prefs().DeleteKey(SessionKey(service));
    Prefs().Save();
}
