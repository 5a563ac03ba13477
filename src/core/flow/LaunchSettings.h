// What the game is started with, once the command line and the embedded server are settled: the
// backend's address, the guest id and the data directory. Handed to the scene registration.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "core/flow/StoryJump.h"

namespace Flow {

struct LaunchSettings {
    std::string serverUrl;  // "http://127.0.0.1:PORT", without a trailing '/'
    std::string guestId;    // the anonymous installation id, kept in the data directory
    // Said on the loading screen when the player starts as a new guest without having asked
    // (the kept guest id was damaged); usually empty. See GuestId.
    std::string guestNotice;
    std::filesystem::path dataDirectory;
    // Where to start the story instead of the player's position (writers and tests).
    std::optional<StoryJump> jump;
    // The product-analytics log service's key (32 hexadecimal digits); the local log only needs
    // one to count as started.
    std::string productLogKey;
    // The key the sandbox sign-in provider signs identity tokens with; the backend checks them
    // with the same key. Empty: sign-in tokens are refused.
    std::string signInKey;
};

}  // namespace Flow
