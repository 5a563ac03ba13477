// Everything a Server is started with. The executable fills it from its flags; the game and the
// tests fill it directly (port 0 picks a free port, and a ManualClock drives the refill rules).
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "server/Clock.h"
#include "server/ServerLog.h"
#include "server/Settings.h"
#include "server/SqliteDocumentStore.h"

namespace EncoreServer {

inline bool IsPostgresUrl(std::string_view database) {
    return database.starts_with("postgresql://") || database.starts_with("postgres://");
}

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 0;  // 0: any free port; Server::Start reports the one bound
    // The SQLite file, created when missing; or a postgresql:// (postgres://) URL of a database
    // that several instances share (IsPostgresUrl).
    std::string databasePath;
    std::string contentFolder;         // packed bundles and manifests; empty serves none
    std::string settingsFile;          // empty: the built-in settings
    std::optional<Settings> settings;  // used instead of settingsFile when given
    std::size_t bodyLimit = 1 << 20;
    int depthLimit = 32;
    LogLevel logLevel = LogLevel::Info;
    Durability durability = Durability::Normal;
    int workerThreads = 64;
    size_t databaseConnections = 16;     // PostgreSQL: at most this many open at once
    std::shared_ptr<const Clock> clock;  // null: the system clock

    // Connections (server/HttpServer.h): a worker is only given a connection with a whole
    // request, so these bound what idle and slow clients cost in sockets, not in workers.
    int keepAliveSeconds = 10;                         // idle between requests
    std::chrono::milliseconds firstByteTimeout{5000};  // a new connection's first byte
    std::chrono::milliseconds requestTimeout{10000};   // a request, once begun, arrives whole
    std::size_t connectionsPerAddress = 128;           // open at once from one client
    std::size_t maxConnections = 0;                    // 0: from the open-file limit

    // Accounts (server/AccountGate.h, docs/server-auth.md).
    std::optional<AuthMode> auth;  // given: overrides the settings file, which defaults to on
    int creationsPerMinute = 10;   // per client address: accounts created or claimed; 0: any
    int refusalsPerMinute = 10;    // per client address: wrong credentials; 0: any
    // Given: the sandbox sign-in key, over the settings file's "sign_in_key".
    std::optional<std::string> signInKey;
};

}  // namespace EncoreServer
