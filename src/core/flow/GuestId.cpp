// Reading the guest id at the start.
#include "core/flow/GuestId.h"

#include "core/base/Dbg.h"
#include "platform/services/InstallationId.h"

namespace Flow {

void GuestId::Read(LaunchSettings& launch) {
    const Platform::InstallationIdRead read = Platform::InstallationId::Load();
    launch.guestId = read.id;
    // Cleared before the check, so a notice from an earlier read does not remain when this one
    // lost nothing.
    launch.guestNotice.clear();
    if (!read.Lost()) {
        return;
    }
    std::string text = "[GuestId] :: Read :: the saved guest id is damaged, playing as a new guest";
    for (const std::string& note : read.damaged) {
        // Two notes "a" and "b" extend the line by "; a; b".
        text += "; " + note;
    }
    Dbg::Log(text, Dbg::Red);
    launch.guestNotice = kLostNotice;
}

}  // namespace Flow
