// Everything a Server is started with. The executable fills it from its flags; the game and the
// tests fill it directly (port 0 picks a free port, and a ManualClock drives the refill rules).
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "server/Clock.h"
#include "server/ServerLog.h"
#include "server/Settings.h"
#include "server/SqliteDocumentStore.h"

namespace EncoreServer {

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 0;                      // 0: any free port; Server::Start reports the one bound
    std::string databasePath;          // the SQLite file, created when missing
    std::string contentFolder;         // packed bundles and manifests; empty serves none
    std::string settingsFile;          // empty: the built-in settings
    std::optional<Settings> settings;  // used instead of settingsFile when given
    std::size_t bodyLimit = 1 << 20;
    int depthLimit = 32;
    LogLevel logLevel = LogLevel::Info;
    Durability durability = Durability::Normal;
    int workerThreads = 64;
    int keepAliveSeconds = 60;
    std::shared_ptr<const Clock> clock;  // null: the system clock
};

}  // namespace EncoreServer
