// What the game is started with, once the command line and the embedded server are settled: the
// backend's address, the guest id and the data directory. Handed to the scene registration.
#pragma once

#include <filesystem>
#include <string>

namespace Flow {

struct LaunchSettings {
    std::string serverUrl;  // "http://127.0.0.1:PORT", without a trailing '/'
    std::string guestId;    // the anonymous installation id, kept in the data directory
    std::filesystem::path dataDirectory;
};

}  // namespace Flow
