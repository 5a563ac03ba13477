/*
 * Lends out connections, at most _size open at once; a caller finding none idle and no room waits.
 * A lease owns its connection until Release, or borrows the one its thread has pinned, which keeps
 * nested calls on one session. The pin is a single slot per thread.
 */
#include "server/PostgresPool.h"

namespace EncoreServer {

namespace {

struct Pinned {
    const PostgresPool* pool = nullptr;
    PostgresConnection* connection = nullptr;
};
thread_local Pinned pinned;

}  // namespace

void PostgresPool::Lease::Pin() {
    if (_owned) {
        pinned = {_pool, _owned.get()};
    }
}

void PostgresPool::Lease::Release() {
    // Unpins before the connection goes back, or this thread would go on using one that another
    // thread may have taken.
    if (_owned && pinned.connection == _owned.get()) {
        pinned = {};
    }
    _borrowed = nullptr;
    if (_pool && _owned) {
        std::exchange(_pool, nullptr)->Return(std::move(_owned));
    }
    _pool = nullptr;
}

PostgresPool::Lease PostgresPool::Acquire(std::string& error) {
    Lease lease;
    if (pinned.pool == this) {
        lease._borrowed = pinned.connection;
        return lease;
    }
    lease._pool = this;
    {
        std::unique_lock lock(_mutex);
        _returned.wait(lock, [&] { return !_idle.empty() || _open < _size; });
        if (!_idle.empty()) {
            lease._owned = std::move(_idle.back());
            _idle.pop_back();
            return lease;
        }
        ++_open;  // reserved while connecting, outside the lock
    }
    lease._owned = PostgresConnection::Open(_conninfo, error);
    if (!lease._owned) {
        lease._pool = nullptr;
        std::lock_guard lock(_mutex);
        --_open;
        _returned.notify_one();
    }
    return lease;
}

void PostgresPool::Return(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(_mutex);
        if (connection && !connection->Broken()) {
            _idle.push_back(std::move(connection));
        } else {
            // A broken connection is dropped and its slot freed, so a waiter can open a new one.
            --_open;
        }
    }
    _returned.notify_one();
}

}  // namespace EncoreServer
