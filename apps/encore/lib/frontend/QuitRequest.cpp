// The quit flag and the signal handlers that set it.
#include "frontend/QuitRequest.h"

#include <atomic>
#include <csignal>

namespace Frontend {

namespace {

std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void OnQuitSignal(int) {
    gRequested.store(true);
}

}  // namespace

void QuitRequest::Request() {
    gRequested.store(true);
}
bool QuitRequest::Requested() {
    return gRequested.load();
}
void QuitRequest::Clear() {
    gRequested.store(false);
}

void QuitRequest::InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

}  // namespace Frontend
