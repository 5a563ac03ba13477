// The one flag that asks the game to leave: set by the title's Quit button, the q key, and the
// SIGINT/SIGTERM handlers (an atomic flag is safe to set from a signal handler). The frame loop
// reads it once per frame and then sends the quit notice.
#pragma once

namespace Frontend {

class QuitRequest {
public:
    static void Request();
    static bool Requested();
    // Forgets a request (a new run in the same process, tests).
    static void Clear();
    // Routes SIGINT and SIGTERM to Request().
    static void InstallSignalHandlers();
};

}  // namespace Frontend
