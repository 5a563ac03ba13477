// The identity scheme of the local sandbox sign-in provider, shared by the provider on the game's
// side and the backend that checks its tokens (docs/sign-in.md).
//
// An account name (what the player types on the sign-in sheet) becomes a stable account id per
// service: a short prefix naming the service, '-', and 32 hexadecimal digits of the SHA-256 of
// the service and the name (trimmed, lower case), so the same name on any device is the same
// account and no name can be read back from an id. An identity token for an id is
// "sb1." + id + "." + the base64url HMAC-SHA256 of "sb1." + id under the sign-in key, a setting
// both sides are given: whoever holds the key can vouch for any id, nobody else for any.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

enum class SignInService : int {
    GamesService = 1,
    SocialNetwork = 4,
    PhoneMaker = 5,
};

class SandboxIdentity {
public:
    static constexpr const char* kTokenPrefix = "sb1.";
    // Names longer than this are refused by the sheet and by AccountId.
    static constexpr std::size_t kMaxNameLength = 64;

    // A key: at least 16 bytes.
    explicit SandboxIdentity(std::string key) : _key(std::move(key)) {}
    static bool IsUsableKey(std::string_view key) { return key.size() >= 16; }

    // The id of `name` with `service`; none for a name that is empty after trimming, too long,
    // or holds a control character.
    static std::optional<std::string> AccountId(SignInService service, std::string_view name);
    // Whether `id` has the form of a sandbox account id (of any service).
    static bool IsSandboxId(std::string_view id);

    // The token vouching for `id`; empty when the key is not usable.
    std::string TokenFor(std::string_view id) const;
    // Whether `token` is this key's token for `id`; false for any token with an unusable key.
    // Compared in constant time.
    bool Vouches(std::string_view id, std::string_view token) const;

    // A fresh random key of 32 bytes, as 64 hexadecimal digits (an embedded backend and its game).
    static std::string GenerateKey();

private:
    std::string _key;
};

}  // namespace Platform
