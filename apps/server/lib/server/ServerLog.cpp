/*
 * Maps level names to LogLevel values and writes each enabled message to stderr as one line.
 */
#include "server/ServerLog.h"

#include <cstdio>

namespace EncoreServer {

std::optional<LogLevel> ServerLog::ParseLevel(std::string_view name) {
    if (name == "none") {
        return LogLevel::None;
    }
    if (name == "error") {
        return LogLevel::Error;
    }
    if (name == "info") {
        return LogLevel::Info;
    }
    return std::nullopt;
}

void ServerLog::Write(LogLevel level, std::string_view operation, std::string_view text) {
    if (!Enabled(level)) {
        return;
    }
    // The line is put together before the lock is taken, so the mutex covers just the one fwrite.
    std::string line = "[Server] :: ";
    line += operation;
    line += " :: ";
    line += text;
    line += '\n';
    std::lock_guard lock(_mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace EncoreServer
