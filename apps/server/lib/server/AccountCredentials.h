// What proves that a request may act for an account (docs/server-auth.md).
//
// Today that is the account's secret: a random text the server issues when the account is
// created (or, for an account from before secrets, on its first request) and answers once, in the
// X-Account-Secret header. The game sends it back on every request as
// "Authorization: Bearer <secret>". The server keeps only its SHA-256 digest.
//
// The credential's kind is read off its form, which leaves room for sign-in tokens: a bearer
// value that is not an account secret is one, and a SignInVerifier (none is built in yet) can
// vouch that it names the account.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace EncoreServer {

enum class CredentialKind : int {
    AccountSecret = 1,  // issued by this server
    SignInToken = 2,    // issued by a sign-in service for an account
};

struct PresentedCredential {
    CredentialKind kind = CredentialKind::AccountSecret;
    std::string value;

    // The credential of an Authorization header value ("Bearer <value>", the scheme in any case);
    // none when the header is empty or of another form.
    static std::optional<PresentedCredential> FromHeader(std::string_view authorization);
};

using CredentialDigest = std::array<unsigned char, 32>;

class AccountSecret {
public:
    // A new secret: "s1." and 43 characters of base64url, 256 random bits.
    static std::string Generate();
    static bool LooksLikeOne(std::string_view text);
    static CredentialDigest Digest(std::string_view secret);
    // Compares in time independent of where the digests differ.
    static bool Same(const CredentialDigest& a, const CredentialDigest& b);
    static std::string Hex(const CredentialDigest& digest);
    static std::optional<CredentialDigest> FromHex(std::string_view hex);
};

// Checks sign-in tokens for a sign-in service.
class SignInVerifier {
public:
    virtual ~SignInVerifier() = default;
    // Whether `token` is a valid token of the service for account `id`.
    virtual bool Vouches(std::string_view id, std::string_view token) = 0;
    // Whether `id` is an account of the service, which only its tokens may act for: no secret
    // is issued for it and it is never claimed.
    virtual bool Governs(std::string_view id) = 0;
};

// The sandbox sign-in provider's tokens (docs/sign-in.md), checked with the sign-in key. Its ids
// are governed whether or not a key is set: without one, no request may act for them.
class SandboxSignInVerifier : public SignInVerifier {
public:
    explicit SandboxSignInVerifier(std::string key);
    bool Vouches(std::string_view id, std::string_view token) override;
    bool Governs(std::string_view id) override;

private:
    std::string _key;
};

}  // namespace EncoreServer
