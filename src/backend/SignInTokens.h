// The identity tokens of the accounts signed in with a sign-in service in this run: account id ->
// token, handed over by the sign-in services and sent by AuthorizingHttp as the credential of
// that account's document requests. Kept in memory only (a service renews its token at the next
// start), never written to disk or the log. Thread-safe: the HTTP client may read it off the main
// thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

class SignInTokens {
public:
    static SignInTokens& Shared();

    void Keep(const std::string& accountId, const std::string& token);
    void Forget(const std::string& accountId);
    std::optional<std::string> Find(const std::string& accountId) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::map<std::string, std::string> _tokens;
};
