// Network reachability and free storage space, as the request layer checks them before it sends
// or downloads. Reachability is reported by the front end (or set by tests); free space is read
// from the file system of the data directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

namespace Platform {

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class Network {
public:
    // Reachable via the local network until told otherwise.
    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability reachability);

    // Free space, in whole megabytes, of the file system holding `folder` (the data directory when
    // empty); -1 when it cannot be read. A set override wins.
    static int64_t FreeDiskSpaceMb(const std::filesystem::path& folder = {});
    static void SetFreeDiskSpaceMb(std::optional<int64_t> megabytes);

private:
    static NetworkReachability& CurrentReachability();
    static std::optional<int64_t>& FreeSpaceOverride();
};

}  // namespace Platform
