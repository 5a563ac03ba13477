// Connections to one PostgreSQL database, shared by the document and account stores of a server.
// A connection is lent to one thread at a time and comes back when the lease goes; one whose link
// broke is dropped and a new one opened on the next demand. At most `size` are open, so that
// several instances stay within the database's connection limit; a thread beyond that waits.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "server/PostgresConnection.h"

namespace EncoreServer {

class PostgresPool {
public:
    PostgresPool(std::string conninfo, size_t size) : _conninfo(std::move(conninfo)), _size(size) {}

    class Lease {
    public:
        Lease() = default;
        Lease(Lease&& other) noexcept { *this = std::move(other); }
        Lease& operator=(Lease&& other) noexcept {
            if (this != &other) {
                Release();
                _pool = std::exchange(other._pool, nullptr);
                _owned = std::move(other._owned);
                _borrowed = std::exchange(other._borrowed, nullptr);
            }
            return *this;
        }
        ~Lease() { Release(); }
        explicit operator bool() const { return _owned || _borrowed; }
        PostgresConnection* operator->() const { return _owned ? _owned.get() : _borrowed; }
        // Until this lease goes, every Acquire of the calling thread from the same pool lends
        // this connection: whoever holds a lock on a session does all its work on that session,
        // and never waits for a second connection while holding one.
        void Pin();

    private:
        friend class PostgresPool;
        void Release();

        PostgresPool* _pool = nullptr;
        std::unique_ptr<PostgresConnection> _owned;
        PostgresConnection* _borrowed = nullptr;  // the thread's pinned connection
    };

    // A connection for the caller's use; empty with `error` set when none can be opened.
    Lease Acquire(std::string& error);

private:
    void Return(std::unique_ptr<PostgresConnection> connection);

    const std::string _conninfo;
    const size_t _size;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<PostgresConnection>> _idle;
    size_t _open = 0;  // lent and idle
};

}  // namespace EncoreServer
