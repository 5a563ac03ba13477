// The server's log: one line per request at level "info", start/stop and failures at "error".
// Lines go to stderr, whole lines at a time, so concurrent workers never interleave.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace EncoreServer {

enum class LogLevel { None = 0, Error = 1, Info = 2 };

class ServerLog {
public:
    explicit ServerLog(LogLevel level) : _level(level) {}

    static std::optional<LogLevel> ParseLevel(std::string_view name);

    bool Enabled(LogLevel level) const { return level != LogLevel::None && level <= _level; }
    void Write(LogLevel level, std::string_view operation, std::string_view text);

private:
    LogLevel _level;
    std::mutex _mutex;
};

}  // namespace EncoreServer
