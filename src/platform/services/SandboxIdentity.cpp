// Account ids and identity tokens of the sandbox sign-in; see SandboxIdentity.h.
#include "platform/services/SandboxIdentity.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace Platform {

namespace {

// Each prefix must stay two characters long, because IsSandboxId expects the dash at index 2. A
// value outside the enum gives "xx", which IsSandboxId refuses.
std::string_view ServicePrefix(SignInService service) {
    switch (service) {
        case SignInService::GamesService:
            return "gs";
        case SignInService::SocialNetwork:
            return "sn";
        case SignInService::PhoneMaker:
            return "pm";
    }
    return "xx";
}

// Half of the SHA-256 digest: 16 of its 32 bytes, two digits each. A full id is therefore 35
// characters long.
constexpr std::size_t kIdDigits = 32;

// High half first and in lower case, so 0x3A gives "3a"; IsSandboxId accepts no upper-case digits.
std::string Hex(const unsigned char* bytes, std::size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0f];
    }
    return text;
}

// Writes no '=' padding, so the 32 bytes of a MAC become 43 characters.
std::string Base64Url(const unsigned char* bytes, std::size_t count) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    unsigned value = 0;
    int bits = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Bits already written are never cleared; they drift off the top of the unsigned value,
        // and the mask below hides the rest.
        value = (value << 8) | bytes[i];
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kAlphabet[(value >> bits) & 0x3f];
        }
    }
    // Leftover bits are filled with zeros on the right. The single byte 0xFF gives '_' for its
    // first six bits, then 11 becomes 110000, index 48, so the result is "_w".
    if (bits > 0) {
        text += kAlphabet[(value << (6 - bits)) & 0x3f];
    }
    return text;
}

std::string_view Trim(std::string_view text) {
    // std::isspace is undefined for negative values, hence the cast. The result is a view into the
    // caller's text.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<std::string> SandboxIdentity::AccountId(SignInService service,
                                                      std::string_view name) {
    const std::string_view trimmed = Trim(name);
    // The limit counts bytes after trimming, so an accented letter in UTF-8 uses up two.
    if (trimmed.empty() || trimmed.size() > kMaxNameLength ||
        std::any_of(trimmed.begin(), trimmed.end(),
                    [](char c) { return std::iscntrl(static_cast<unsigned char>(c)); })) {
        return std::nullopt;
    }
    // The service is part of the hashed text, so one name has unrelated digits under each service.
    // " Ann " and "ANN" both hash as "gs:ann" for GamesService.
    std::string input(ServicePrefix(service));
    input += ':';
    for (char c : trimmed) {
        input += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_sha256(), nullptr);
    return std::string(ServicePrefix(service)) + "-" + Hex(digest.data(), kIdDigits / 2);
}

bool SandboxIdentity::IsSandboxId(std::string_view id) {
    // The length test comes first and keeps id[2] and the later substr within range. Only the form
    // is checked, not whether such an account exists.
    if (id.size() != 3 + kIdDigits || id[2] != '-') {
        return false;
    }
    const std::string_view prefix = id.substr(0, 2);
    if (prefix != "gs" && prefix != "sn" && prefix != "pm") {
        return false;
    }
    return std::all_of(id.begin() + 3, id.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string SandboxIdentity::TokenFor(std::string_view id) const {
    if (!IsUsableKey(_key)) {
        return {};
    }
    // The prefix is covered by the MAC too, so it cannot be changed without invalidating the
    // token.
    const std::string message = std::string(kTokenPrefix) + std::string(id);
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), _key.data(), static_cast<int>(_key.size()),
         reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(),
         &length);
    return message + "." + Base64Url(mac.data(), length);
}

bool SandboxIdentity::Vouches(std::string_view id, std::string_view token) const {
    const std::string expected = TokenFor(id);
    // TokenFor gives an empty text for an unusable key; without the first test an empty token
    // would match it. Equal sizes also keep the comparison from reading past the token.
    if (expected.empty() || token.size() != expected.size()) {
        return false;
    }
    return CRYPTO_memcmp(expected.data(), token.data(), expected.size()) == 0;
}

std::string SandboxIdentity::GenerateKey() {
    std::array<unsigned char, 32> bytes{};
    // On failure the empty result is a key that IsUsableKey refuses, so TokenFor issues nothing
    // with it.
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return {};
    }
    return Hex(bytes.data(), bytes.size());
}

}  // namespace Platform
