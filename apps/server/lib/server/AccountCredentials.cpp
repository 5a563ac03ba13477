/*
 * Turns an Authorization header into a typed credential, and creates, recognises, digests and
 * compares account secrets. FromHeader leaves the choice of kind to LooksLikeOne, so the form that
 * Generate writes and the form accepted there have to change together. Digest yields the bytes
 * that Same compares, and Hex and FromHex carry them to text and back. SandboxSignInVerifier
 * passes its questions on to Platform::SandboxIdentity; its key is the only state held here.
 */
#include "server/AccountCredentials.h"

#include "platform/services/SandboxIdentity.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

namespace EncoreServer {

namespace {

constexpr std::string_view SecretPrefix = "s1.";
constexpr size_t SecretBytes = 32;
constexpr size_t SecretTextLength = 43;  // base64url of 32 bytes, without padding
constexpr char Base64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Has to accept every character of Base64Url, or LooksLikeOne would turn down secrets that
// Generate made.
bool Base64UrlCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

std::string Base64UrlText(const unsigned char* bytes, size_t n) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (size_t i = 0; i < n; ++i) {
        // At most 12 bits are ever waiting (4 left over plus 8 new). Older bits drift upwards and
        // are masked off, so their falling out of the top does no harm.
        bits = (bits << 8) | bytes[i];
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += Base64Url[(bits >> count) & 0x3F];
        }
    }
    // For 32 bytes, 42 characters take 252 of the 256 bits; the last 4 are shifted left by 2,
    // filled with zeros, and become the 43rd.
    if (count > 0) {
        out += Base64Url[(bits << (6 - count)) & 0x3F];
    }
    return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters because tolower is undefined for negative values, which a plain char
        // above 127 can have.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

// "bearer  abc " gives "abc". A header without a space, or one that starts with a space and so has
// an empty scheme, gives none.
std::optional<PresentedCredential> PresentedCredential::FromHeader(std::string_view header) {
    const size_t space = header.find(' ');
    if (space == std::string_view::npos || !EqualsIgnoringCase(header.substr(0, space), "bearer")) {
        return std::nullopt;
    }
    std::string_view value = header.substr(space + 1);
    while (!value.empty() && value.front() == ' ') {
        value.remove_prefix(1);
    }
    while (!value.empty() && value.back() == ' ') {
        value.remove_suffix(1);
    }
    // Measured after trimming, so a value of spaces alone is refused and 4096 characters are still
    // accepted.
    if (value.empty() || value.size() > 4096) {
        return std::nullopt;
    }
    // A damaged secret, say one character short, is not rejected here: it is classed as a sign-in
    // token.
    const CredentialKind kind = AccountSecret::LooksLikeOne(value) ? CredentialKind::AccountSecret
                                                                   : CredentialKind::SignInToken;
    return PresentedCredential{kind, std::string(value)};
}

std::string AccountSecret::Generate() {
    unsigned char bytes[SecretBytes];
    if (RAND_bytes(bytes, int(sizeof bytes)) != 1) {
        // Never fall back to a weaker source: the request fails instead (500).
        throw std::runtime_error("no random bytes for an account secret");
    }
    std::string secret = std::string(SecretPrefix) + Base64UrlText(bytes, sizeof bytes);
    // Clears the raw bytes from the stack; an ordinary memset on a buffer not read again could be
    // optimised away.
    OPENSSL_cleanse(bytes, sizeof bytes);
    return secret;
}

// Judges form alone, 3 + 43 = 46 characters with the right prefix and alphabet; it does not tell
// whether the secret was ever issued.
bool AccountSecret::LooksLikeOne(std::string_view text) {
    if (text.size() != SecretPrefix.size() + SecretTextLength || !text.starts_with(SecretPrefix)) {
        return false;
    }
    for (char c : text.substr(SecretPrefix.size())) {
        if (!Base64UrlCharacter(c)) {
            return false;
        }
    }
    return true;
}

CredentialDigest AccountSecret::Digest(std::string_view secret) {
    CredentialDigest digest{};
    unsigned int length = 0;
    // Hashes the whole text, prefix included, so callers must pass the secret exactly as issued.
    if (EVP_Digest(secret.data(), secret.size(), digest.data(), &length, EVP_sha256(), nullptr) !=
            1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 failed");
    }
    return digest;
}

bool AccountSecret::Same(const CredentialDigest& a, const CredentialDigest& b) {
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// The high half of each byte comes first: 0xA7 becomes "a7", and a digest becomes 64 characters.
std::string AccountSecret::Hex(const CredentialDigest& digest) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char byte : digest) {
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

// Accepts just what Hex writes: exactly 64 characters with lowercase letters, so "A7" in place of
// "a7" gives none.
std::optional<CredentialDigest> AccountSecret::FromHex(std::string_view hex) {
    CredentialDigest digest{};
    if (hex.size() != digest.size() * 2) {
        return std::nullopt;
    }
    auto value = [](char c) -> int {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    for (size_t i = 0; i < digest.size(); ++i) {
        const int high = value(hex[2 * i]);
        const int low = value(hex[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        digest[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return digest;
}

SandboxSignInVerifier::SandboxSignInVerifier(std::string key) : _key(std::move(key)) {}

bool SandboxSignInVerifier::Vouches(std::string_view id, std::string_view token) {
    return Platform::SandboxIdentity(_key).Vouches(id, token);
}

bool SandboxSignInVerifier::Governs(std::string_view id) {
    return Platform::SandboxIdentity::IsSandboxId(id);
}

}  // namespace EncoreServer
