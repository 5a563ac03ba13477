// The guest the game starts as: the installation id kept in the data directory (see
// Platform::InstallationId). When the copies kept there were damaged and a new guest had to be
// made, the old guest's progress can no longer be reached: the log says so in red, and the
// loading screen shows kLostNotice.
#pragma once

#include "core/flow/LaunchSettings.h"

namespace Flow {

class GuestId {
public:
    static constexpr const char* kLostNotice =
        "Your saved guest could not be read, so you play as a new guest. The damaged files are "
        "kept in the data directory (\"*.damaged\").";

    // Sets the guest id of `launch` and its guest notice. The data directory must already be set.
    static void Read(LaunchSettings& launch);
};

}  // namespace Flow
