// Per-document mutual exclusion without a lock object per document: ids hash onto a fixed set of
// mutexes. Two documents rarely share one, and when they do they are only serialised, never wrong.
#pragma once

#include <array>
#include <functional>
#include <mutex>
#include <string_view>

namespace EncoreServer {

class KeyedLocks {
public:
    std::mutex& For(std::string_view key) {
        return _mutexes[std::hash<std::string_view>{}(key) % _mutexes.size()];
    }

private:
    std::array<std::mutex, 1024> _mutexes;
};

}  // namespace EncoreServer
