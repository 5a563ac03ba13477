#include "server/PostgresPool.h"

namespace EncoreServer {

PostgresPool::Lease PostgresPool::Acquire(std::string& error) {
    {
        std::unique_lock lock(_mutex);
        _returned.wait(lock, [&] { return !_idle.empty() || _open < _size; });
        if (!_idle.empty()) {
            auto c = std::move(_idle.back());
            _idle.pop_back();
            return Lease(this, std::move(c));
        }
        ++_open;  // reserved while connecting, outside the lock
    }
    auto c = PostgresConnection::Open(_conninfo, error);
    if (!c) {
        std::lock_guard lock(_mutex);
        --_open;
        _returned.notify_one();
        return {};
    }
    return Lease(this, std::move(c));
}

void PostgresPool::Return(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(_mutex);
        if (connection && !connection->Broken()) {
            _idle.push_back(std::move(connection));
        } else {
            --_open;
        }
    }
    _returned.notify_one();
}

}  // namespace EncoreServer
