/*
 * Answers reachability and free space from values held in function-local statics, which the
 * setters change; without a free-space override the file system is asked through statvfs on each
 * call.
 */
#include "platform/services/Network.h"

#include <sys/statvfs.h>

#include "platform/services/DataDirectory.h"

namespace Platform {

NetworkReachability Network::Reachability() {
    return CurrentReachability();
}

void Network::SetReachability(NetworkReachability reachability) {
    CurrentReachability() = reachability;
}

int64_t Network::FreeDiskSpaceMb(const std::filesystem::path& folder) {
    if (FreeSpaceOverride()) {
        return *FreeSpaceOverride();
    }
    const std::filesystem::path target = folder.empty() ? DataDirectory::Root() : folder;
    struct statvfs stats {};
    if (statvfs(target.c_str(), &stats) != 0) {
        return -1;
    }
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize. Widening both
    // first keeps the product from overflowing a narrower type; 1000000 blocks of 4096 bytes give
    // 3906.
    const unsigned long long bytes = static_cast<unsigned long long>(stats.f_bavail) *
                                     static_cast<unsigned long long>(stats.f_frsize);
    return static_cast<int64_t>(bytes / (1024ULL * 1024ULL));
}

void Network::SetFreeDiskSpaceMb(std::optional<int64_t> megabytes) {
    FreeSpaceOverride() = megabytes;
}

NetworkReachability& Network::CurrentReachability() {
    static NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    return reachability;
}

std::optional<int64_t>& Network::FreeSpaceOverride() {
    static std::optional<int64_t> megabytes;
    return megabytes;
}

}  // namespace Platform
