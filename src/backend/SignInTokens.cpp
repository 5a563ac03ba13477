// The in-memory sign-in tokens; see SignInTokens.h.
#include "backend/SignInTokens.h"

SignInTokens& SignInTokens::Shared() {
    // Created on the first call; the language makes this initialization happen once even when
    // several threads arrive together.
    static SignInTokens tokens;
    return tokens;
}

void SignInTokens::Keep(const std::string& accountId, const std::string& token) {
    const std::lock_guard lock(_mutex);
    // A renewed token replaces the account's earlier one.
    _tokens[accountId] = token;
}

void SignInTokens::Forget(const std::string& accountId) {
    const std::lock_guard lock(_mutex);
    // Does nothing when the account has no token.
    _tokens.erase(accountId);
}

std::optional<std::string> SignInTokens::Find(const std::string& accountId) const {
    const std::lock_guard lock(_mutex);
    const auto found = _tokens.find(accountId);
    if (found == _tokens.end()) {
        return std::nullopt;
    }
    // Returned as a copy made under the lock, so a later Keep or Forget cannot change it.
    return found->second;
}

void SignInTokens::Clear() {
    const std::lock_guard lock(_mutex);
    _tokens.clear();
}
