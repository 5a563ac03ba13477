/*
 * Passes requests on to the wrapped client, adding an account's bearer token to document requests
 * on the way. Send checks method and path with IsDocumentRequest, then takes the account id from
 * the body with AccountId; if either finds nothing, the request goes on as it came. The answer
 * passes through a callback that keeps a newly issued secret before the caller sees the answer.
 */
#include "backend/AuthorizingHttp.h"

#include "backend/SignInTokens.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <utility>

#include "backend/AccountSecrets.h"
#include "core/base/Dbg.h"

namespace {

constexpr std::array<std::string_view, 4> kDocumentOperations = {"create", "read", "update",
                                                                 "delete"};
// The longest quoted id looked for: the server takes ids of at most 128 characters, each at most
// six bytes once escaped, and refuses anything longer anyway.
constexpr std::size_t kMaxQuotedId = 1024;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Skips JSON white space from `at`.
std::size_t SkipSpace(std::string_view text, std::size_t at) {
    // Stops at text.size() when only white space is left, so callers compare the position with the
    // size before they index.
    while (at < text.size() && IsSpace(text[at])) {
        ++at;
    }
    return at;
}

bool HasHeader(const Platform::HttpHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        // The sizes are compared first: this keeps the read inside both names and stops a longer
        // name with the same beginning from matching. HTTP header names ignore case.
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

AuthorizingHttp::AuthorizingHttp(std::shared_ptr<Platform::IHttp> inner,
                                 std::shared_ptr<AccountSecrets> secrets)
    : _inner(std::move(inner)), _secrets(std::move(secrets)) {}

bool AuthorizingHttp::IsDocumentRequest(const Platform::HttpRequest& request) {
    if (request.method != Platform::HttpMethod::Post) {
        return false;
    }
    std::string_view url = request.url;
    // A slash in the query must not count as a path separator: "/a/read?x=/y" becomes "/a/read".
    // Without a query or fragment substr gets npos and keeps the whole text.
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t scheme = url.find("://");
    const std::size_t pathStart = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    if (pathStart == std::string_view::npos) {
        return false;
    }
    const std::string_view path = url.substr(pathStart);
    // The path begins with a slash, so rfind finds one. A trailing slash leaves an empty last
    // segment, which matches no operation.
    const std::string_view last = path.substr(path.rfind('/') + 1);
    for (std::string_view operation : kDocumentOperations) {
        if (last == operation) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> AuthorizingHttp::AccountId(std::string_view body) {
    constexpr std::string_view kIdMember = "\"id\"";
    std::size_t at = SkipSpace(body, 0);
    if (at >= body.size() || body[at] != '{') {
        return std::nullopt;
    }
    at = SkipSpace(body, at + 1);
    if (body.substr(at, kIdMember.size()) != kIdMember) {
        return std::nullopt;
    }
    at = SkipSpace(body, at + kIdMember.size());
    if (at >= body.size() || body[at] != ':') {
        return std::nullopt;
    }
    at = SkipSpace(body, at + 1);
    if (at >= body.size() || body[at] != '"') {
        return std::nullopt;
    }
    // The closing quote: the first one not escaped.
    const std::size_t limit = std::min(body.size(), at + kMaxQuotedId);
    std::size_t end = at + 1;
    while (end < limit && body[end] != '"') {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal. The step of two may jump past the limit, which the check below covers.
        end += body[end] == '\\' ? 2 : 1;
    }
    // The longest id takes 128 * 6 + 2 = 770 bytes with its quotes, so reaching the limit means an
    // unclosed or oversized literal.
    if (end >= limit) {
        return std::nullopt;
    }
    // Only the literal is parsed, so escapes are read exactly as the server reads them.
    const nlohmann::json id = nlohmann::json::parse(body.substr(at, end - at + 1), nullptr, false);
    // Exceptions are turned off for the parse: a bad escape yields a discarded value, which is not
    // a string and ends here.
    if (!id.is_string()) {
        return std::nullopt;
    }
    return id.get<std::string>();
}

Platform::HttpTransferPtr AuthorizingHttp::Send(Platform::HttpRequest request,
                                                Platform::HttpCallback done) {
    if (!IsDocumentRequest(request)) {
        return _inner->Send(std::move(request), std::move(done));
    }
    std::optional<std::string> id = AccountId(request.body);
    if (!id) {
        return _inner->Send(std::move(request), std::move(done));
    }
    // A signed-in account proves itself with its sign-in token; a guest with its secret.
    std::optional<std::string> secret = SignInTokens::Shared().Find(*id);
    if (!secret) {
        secret = _secrets->Find(*id);
    }
    if (secret && !HasHeader(request.headers, kAuthorizationHeader)) {
        request.headers.emplace_back(kAuthorizationHeader, "Bearer " + *secret);
    }
    // The callback shares ownership of the secrets and does not capture this, so an answer may
    // arrive after this object is gone.
    return _inner->Send(
        std::move(request), [secrets = _secrets, id = std::move(*id), sent = secret.has_value(),
                             done = std::move(done)](const Platform::HttpResponse& answer) {
            // A secret is stored whatever the status of the answer; a 401 is logged only when the
            // answer brings none.
            if (std::optional<std::string> issued = answer.Header(kSecretHeader)) {
                secrets->Store(id, *issued);
            } else if (answer.status == 401) {
                Dbg::Log("[AuthorizingHttp] :: the server refused the request for account " + id +
                             (sent ? ": the kept secret is not this account's"
                                   : ": no secret is kept for it"),
                         Dbg::Red);
            }
            if (done) {
                done(answer);
            }
        });
}
