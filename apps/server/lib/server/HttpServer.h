// The connection handling under the endpoints. cpp-httplib parses requests, routes them and writes
// the answers, but left to itself it gives every connection a worker thread for the connection's
// whole life: a worker waits for the first byte of a new connection and for the next request of a
// kept-alive one, so as many idle sockets as there are workers stop the server.
//
// Here a worker only ever holds a connection with a whole request waiting. Every open connection
// sits in one epoll set, armed for one event at a time (EPOLLONESHOT). The workers all wait on
// that set; the one woken takes the connection, reads what arrived, and answers when the request
// is whole (its head and, up to the body limit, its body); otherwise it re-arms the connection
// and goes back to waiting. The thread woken by the data is the one that answers, so a request
// costs no more hand-overs than with a worker per connection; and a worker that answered keeps
// the connection a moment (2 ms) for a busy client's next request, as long as other workers are
// free to take the other connections.
//
//   - a new connection must send its first byte within `firstByte`,
//   - a request, once begun, must arrive whole within `request` (else 408 and closed),
//   - a kept-alive connection is closed after `keepAlive` without a request,
//   - one client address keeps at most `perAddress` connections open, and the server at most
//     `total`; beyond that a new connection is answered 503 and closed.
//
// So an idle or half-sent connection costs a file descriptor and a few bytes, not a worker. A
// body the workers did not wait for (chunked, or an "Expect: 100-continue" one) is read by the
// worker answering within the same `request` limit. Pipelined requests are answered in order.
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace EncoreServer {

struct ConnectionLimits {
    int workers = 64;
    std::chrono::milliseconds firstByte{5000};
    std::chrono::milliseconds request{10000};
    std::chrono::milliseconds keepAlive{10000};
    std::chrono::milliseconds write{10000};  // an answer that makes no progress for this long
    size_t perAddress = 128;
    size_t total = 4096;
    size_t headLimit = 16384;    // request line and headers
    size_t bodyLimit = 1 << 20;  // bodies up to this are received before a worker is given one
};

class HttpServer final : public httplib::Server {
public:
    explicit HttpServer(ConnectionLimits limits);
    ~HttpServer() override;

    // Bind and listen_after_bind() as with the library. Once stop() was called and the accept
    // loop returned: lets the requests in flight finish, waits for them and closes every
    // connection. Idempotent; also done by the destructor.
    void Shutdown();

    struct Connection;

private:
    using Shared = std::shared_ptr<Connection>;

    // Called by the library's accept loop for each accepted socket.
    bool process_and_close_socket(socket_t sock) override;

    void WorkLoop();
    void SweepLoop();
    // Takes the connection the event named, if no other thread has it.
    Shared Take(uint64_t id);
    // Reads what arrived, answers every whole request, then re-arms or closes the connection.
    void Serve(const Shared& connection);
    // Waits briefly for the next request on a connection just answered; see Serve.
    bool AwaitNext(Connection& connection);
    // Answers the whole request at the start of the connection's input; false when the
    // connection is to be closed.
    bool Answer(Connection& connection);
    // Puts the connection back in the epoll set, closed unless it speaks within `limit`.
    void Arm(Connection& connection, std::chrono::milliseconds limit);
    void Arm(Connection& connection);
    void Close(const Shared& connection);
    // Reads what the socket holds; false when the client closed its side or the socket failed.
    bool Receive(Connection& connection);
    // Whether the connection holds a request a worker can answer without waiting for the client.
    bool RequestComplete(Connection& connection) const;

    const ConnectionLimits _limits;
    std::atomic<bool> _stopping{false};
    bool _shutDown = false;
    int _epoll = -1;
    // Readable once stopping: wakes every worker's wait at once, so a stop takes no wait slice.
    int _wake = -1;
    std::mutex _sweepMutex;
    std::condition_variable _sweepWake;

    std::mutex _mutex;  // the table and the counts
    std::unordered_map<uint64_t, Shared> _connections;
    std::unordered_map<std::string, size_t> _perAddress;
    uint64_t _nextId = 1;

    std::atomic<int> _waiting{0};  // workers waiting for an event
    std::vector<std::thread> _workers;
    std::thread _sweeper;
};

}  // namespace EncoreServer
