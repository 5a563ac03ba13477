// The game's HTTP client with its account secrets: wraps the real client and, for user-document
// requests (POST to a URL whose path ends in /create, /read, /update or /delete, as
// ConfigurationManager builds them), reads the account id from the body ({ "id" : "<id>", ... },
// the layout RequestBody writes) and
//   - adds "Authorization: Bearer <token>" when the account is signed in with a sign-in service
//     (SignInTokens), else "Authorization: Bearer <secret>" when a secret is kept for it (a request
//     that already carries an Authorization header is left as it is);
//   - keeps the secret of an answer carrying "X-Account-Secret" for that account before the
//     answer is handed on.
// Every other request (server time, remote settings, bundles) passes through untouched, and no
// secret is ever added to a URL or body, which the request layer logs. The transfer returned is
// the wrapped client's own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/Http.h"

class AccountSecrets;

class AuthorizingHttp final : public Platform::IHttp {
public:
    static constexpr const char* kSecretHeader = "X-Account-Secret";
    static constexpr const char* kAuthorizationHeader = "Authorization";

    AuthorizingHttp(std::shared_ptr<Platform::IHttp> inner,
                    std::shared_ptr<AccountSecrets> secrets);

    Platform::HttpTransferPtr Send(Platform::HttpRequest request,
                                   Platform::HttpCallback done) override;

    // Whether `request` is a user-document request.
    static bool IsDocumentRequest(const Platform::HttpRequest& request);
    // The account id of a document request body: the JSON string of its first member "id", or
    // none when the body does not start so. Only the start of the body is looked at.
    static std::optional<std::string> AccountId(std::string_view body);

private:
    std::shared_ptr<Platform::IHttp> _inner;
    std::shared_ptr<AccountSecrets> _secrets;
};
