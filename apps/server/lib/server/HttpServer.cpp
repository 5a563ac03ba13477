#include "server/HttpServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

#include "server/ClientAddress.h"

namespace EncoreServer {

using SteadyClock = std::chrono::steady_clock;

struct HttpServer::Connection {
    enum State { Armed, Busy };
    uint64_t id = 0;
    int fd = -1;
    std::string address;  // ClientAddress::Key, for the count per client
    std::string remoteIp;
    int remotePort = 0;
    std::string localIp;
    int localPort = 0;
    std::string in;         // received and not yet answered; starts with the next request
    size_t scanned = 0;     // bytes of `in` already searched for the end of the head
    size_t needed = 0;      // length of the whole next request once its head is read; 0: unknown
    bool begun = false;     // some of the next request arrived: its time limit runs
    bool peerDone = false;  // the client shut its side; answer what is complete, then close
    // Armed: in the epoll set waiting for its event; Busy: one thread has it (the woken worker,
    // or the sweeper closing it). Only the thread that moved it to Busy touches the rest.
    std::atomic<int> state{Busy};
    std::atomic<SteadyClock::rep> deadline{0};  // while armed: when it is closed unless it spoke

    bool Claim() {
        int armed = Armed;
        return state.compare_exchange_strong(armed, Busy, std::memory_order_acquire);
    }
    bool Overdue(SteadyClock::time_point now) const {
        return now.time_since_epoch().count() >= deadline.load(std::memory_order_relaxed);
    }
};

namespace {

constexpr auto Slice = std::chrono::milliseconds(100);  // how often waits look at stopping
constexpr uint64_t kWakeEvent = ~uint64_t{0};           // the stop signal's epoll data
// How long a worker keeps a connection it answered, for the next request of a busy client.
constexpr auto Linger = std::chrono::milliseconds(2);
constexpr size_t ReadChunk = 64 * 1024;

// The library runs each accepted socket through its task queue; putting the socket into the
// epoll set takes microseconds, so the accept thread does it itself.
class AcceptThreadQueue final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

void SendAndForget(int fd, const char* status, const char* error) {
    const std::string body = std::string("{\"error\":\"") + error + "\"}";
    const std::string text =
        std::string("HTTP/1.1 ") + status +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    // A fresh or idle socket takes this much at once; when it does not, the client is not
    // listening anyway.
    [[maybe_unused]] const ssize_t sent =
        send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

int Remaining(SteadyClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return int(std::clamp<long long>(left.count(), 0, Slice.count()));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

// How many body bytes to receive after a head before the request is answered: none when the head
// names no body, and no answer (nullopt) when the worker answering must read the body itself
// (chunked, "Expect", a length that is unreadable, repeated or over the limit: the library
// answers those).
std::optional<size_t> BodyToWaitFor(std::string_view head, size_t bodyLimit) {
    std::optional<size_t> length;
    bool lengthSeen = false;
    size_t start = head.find("\r\n");
    while (start != std::string_view::npos && start + 2 < head.size()) {
        start += 2;
        const size_t end = head.find("\r\n", start);
        const std::string_view line =
            head.substr(start, end == std::string_view::npos ? end : end - start);
        start = end;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view name = Trim(line.substr(0, colon));
        const std::string_view value = Trim(line.substr(colon + 1));
        if (EqualsIgnoringCase(name, "transfer-encoding") || EqualsIgnoringCase(name, "expect")) {
            return std::nullopt;
        }
        if (EqualsIgnoringCase(name, "content-length")) {
            size_t n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (lengthSeen || ec != std::errc() || end != value.data() + value.size() ||
                n > bodyLimit) {
                return std::nullopt;
            }
            lengthSeen = true;
            length = n;
        }
    }
    return length.value_or(0);
}

// One request's view of a connection for the library: reads come from what was received
// and then from the socket, within the request's time limit; writes wait for the socket within
// the write limit.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(HttpServer::Connection& c, SteadyClock::time_point readDeadline,
                     std::chrono::milliseconds writeLimit, const std::atomic<bool>& stopping)
        : _c(c), _readDeadline(readDeadline), _writeLimit(writeLimit), _stopping(stopping) {}

    bool is_readable() const override { return _offset < _c.in.size() || WaitToRead(); }
    bool is_writable() const override { return WaitToWrite(); }

    ssize_t read(char* ptr, size_t size) override {
        if (_offset >= _c.in.size()) {
            // All consumed: nothing to keep for a following request, and a long body must not
            // pile up in memory.
            _c.in.clear();
            _offset = 0;
            const ssize_t got = Fill();
            if (got <= 0) {
                return got;
            }
        }
        const size_t n = std::min(size, _c.in.size() - _offset);
        std::memcpy(ptr, _c.in.data() + _offset, n);
        _offset += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t done = 0;
        while (done < size) {
            const ssize_t n = send(_c.fd, ptr + done, size - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                if (!WaitToWrite()) {
                    return -1;
                }
            } else {
                return -1;
            }
        }
        return ssize_t(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = _c.remoteIp;
        port = _c.remotePort;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = _c.localIp;
        port = _c.localPort;
    }
    socket_t socket() const override { return _c.fd; }

    // Drops what this request consumed; what is left begins the next request.
    void Finish() { _c.in.erase(0, std::min(_offset, _c.in.size())); }

private:
    bool WaitToRead() const {
        while (!_stopping && SteadyClock::now() < _readDeadline) {
            pollfd p{_c.fd, POLLIN, 0};
            const int ready = poll(&p, 1, Remaining(_readDeadline));
            if (ready > 0) {
                return true;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
        return false;
    }

    bool WaitToWrite() const {
        const auto deadline = SteadyClock::now() + _writeLimit;
        while (SteadyClock::now() < deadline) {
            pollfd p{_c.fd, POLLOUT, 0};
            const int ready = poll(&p, 1, Remaining(deadline));
            if (ready > 0) {
                return (p.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
            }
            if (ready < 0 && errno != EINTR) {
                return false;
            }
        }
        return false;
    }

    ssize_t Fill() {
        char buffer[ReadChunk];
        while (WaitToRead()) {
            const ssize_t n = recv(_c.fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                _c.in.append(buffer, size_t(n));
                return n;
            }
            if (n == 0) {
                return 0;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return -1;
            }
        }
        return -1;
    }

    HttpServer::Connection& _c;
    const SteadyClock::time_point _readDeadline;
    const std::chrono::milliseconds _writeLimit;
    const std::atomic<bool>& _stopping;
    size_t _offset = 0;
};

}  // namespace

HttpServer::HttpServer(ConnectionLimits limits) : _limits(limits) {
    new_task_queue = [] { return new AcceptThreadQueue; };
    set_keep_alive_max_count(1000000);
    // The library only writes this into the Keep-Alive header of its answers.
    set_keep_alive_timeout(std::max<time_t>(
        1, std::chrono::duration_cast<std::chrono::seconds>(_limits.keepAlive).count()));
    _epoll = epoll_create1(EPOLL_CLOEXEC);
    _wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    epoll_event wake{};
    wake.events = EPOLLIN;  // level-triggered and never read: every worker sees it
    wake.data.u64 = kWakeEvent;
    epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &wake);
    for (int i = 0; i < std::max(1, _limits.workers); ++i) {
        _workers.emplace_back([this] { WorkLoop(); });
    }
    _sweeper = std::thread([this] { SweepLoop(); });
}

HttpServer::~HttpServer() {
    stop();
    Shutdown();
}

void HttpServer::Shutdown() {
    if (_shutDown) {
        return;
    }
    _shutDown = true;
    {
        std::lock_guard lock(_sweepMutex);
        _stopping = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(_wake, &one, sizeof one);
    _sweepWake.notify_all();
    for (std::thread& worker : _workers) {
        worker.join();  // each finishes the request it answers
    }
    _sweeper.join();
    std::unordered_map<uint64_t, Shared> left;
    {
        std::lock_guard lock(_mutex);
        left = _connections;
    }
    for (auto& [id, c] : left) {
        Close(c);
    }
    close(_epoll);
    close(_wake);
}

bool HttpServer::process_and_close_socket(socket_t sock) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        close(sock);
        return false;
    }
    auto c = std::make_shared<Connection>();
    c->fd = sock;
    c->address = ClientAddress::Key(peer);
    c->remoteIp = ClientAddress::Text(peer, c->remotePort);
    sockaddr_storage local{};
    length = sizeof local;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&local), &length) == 0) {
        c->localIp = ClientAddress::Text(local, c->localPort);
    }
    fcntl(sock, F_SETFL, fcntl(sock, F_GETFL, 0) | O_NONBLOCK);
    const int yes = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    bool admitted = false;
    {
        std::lock_guard lock(_mutex);
        size_t& mine = _perAddress[c->address];
        admitted = !_stopping && _connections.size() < _limits.total && mine < _limits.perAddress;
        if (admitted) {
            ++mine;
            c->id = _nextId++;
            _connections.emplace(c->id, c);
        } else if (mine == 0) {
            _perAddress.erase(c->address);
        }
    }
    if (!admitted) {
        SendAndForget(sock, "503 Service Unavailable",
                      "too many connections from this address or in all");
        close(sock);
        return false;
    }
    c->deadline = (SteadyClock::now() + _limits.firstByte).time_since_epoch().count();
    c->state.store(Connection::Armed, std::memory_order_release);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = c->id;
    if (epoll_ctl(_epoll, EPOLL_CTL_ADD, sock, &event) != 0 && c->Claim()) {
        Close(c);
    }
    return true;
}

void HttpServer::Arm(Connection& c, std::chrono::milliseconds limit) {
    c.deadline = (SteadyClock::now() + limit).time_since_epoch().count();
    Arm(c);
}

void HttpServer::Arm(Connection& c) {
    // Armed before the event can come: the one woken must find it free.
    c.state.store(Connection::Armed, std::memory_order_release);
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = c.id;
    epoll_ctl(_epoll, EPOLL_CTL_MOD, c.fd, &event);
}

void HttpServer::Close(const Shared& c) {
    {
        std::lock_guard lock(_mutex);
        if (_connections.erase(c->id) == 0) {
            return;
        }
        auto it = _perAddress.find(c->address);
        if (it != _perAddress.end() && --it->second == 0) {
            _perAddress.erase(it);
        }
    }
    close(c->fd);  // also takes it out of the epoll set
}

HttpServer::Shared HttpServer::Take(uint64_t id) {
    Shared c;
    {
        std::lock_guard lock(_mutex);
        auto it = _connections.find(id);
        if (it == _connections.end()) {
            return nullptr;
        }
        c = it->second;
    }
    return c->Claim() ? c : nullptr;
}

bool HttpServer::Receive(Connection& c) {
    char buffer[ReadChunk];
    const size_t most = _limits.headLimit + _limits.bodyLimit + ReadChunk;
    while (c.in.size() < most) {
        const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            if (!c.begun) {
                c.begun = true;
                c.deadline = (SteadyClock::now() + _limits.request).time_since_epoch().count();
            }
            c.in.append(buffer, size_t(n));
        } else if (n == 0) {
            c.peerDone = true;
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return true;
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool HttpServer::RequestComplete(Connection& c) const {
    if (c.in.empty()) {
        return false;
    }
    if (c.needed > 0) {
        return c.in.size() >= c.needed;
    }
    const size_t from = c.scanned > 3 ? c.scanned - 3 : 0;
    const size_t end = c.in.find("\r\n\r\n", from);
    if (end == std::string::npos) {
        c.scanned = c.in.size();
        // Too long a head: the library answers it.
        return c.in.size() > _limits.headLimit;
    }
    const size_t headLength = end + 4;
    if (headLength > _limits.headLimit) {
        c.needed = headLength;
        return true;  // the library refuses it
    }
    const auto body =
        BodyToWaitFor(std::string_view(c.in).substr(0, headLength), _limits.bodyLimit);
    c.needed = headLength + body.value_or(0);
    return c.in.size() >= c.needed;
}

void HttpServer::WorkLoop() {
    while (!_stopping) {
        epoll_event event{};
        ++_waiting;
        const int got = epoll_wait(_epoll, &event, 1, int(Slice.count()));
        --_waiting;
        if (got != 1 || event.data.u64 == kWakeEvent) {
            continue;
        }
        if (Shared c = Take(event.data.u64)) {
            Serve(c);
        }
    }
}

bool HttpServer::AwaitNext(Connection& c) {
    // Only while other workers wait for the other connections: then keeping this one costs no
    // one anything, and a busy client's next request is answered by a warm thread without a
    // round through the epoll set.
    if (_waiting.load(std::memory_order_relaxed) == 0 || _stopping) {
        return false;
    }
    pollfd p{c.fd, POLLIN, 0};
    return poll(&p, 1, int(Linger.count())) > 0;
}

void HttpServer::Serve(const Shared& c) {
    bool open = Receive(*c);
    for (;;) {
        while (RequestComplete(*c)) {
            if (!Answer(*c)) {
                Close(c);
                return;
            }
        }
        if (!open || _stopping || !AwaitNext(*c)) {
            break;
        }
        open = Receive(*c);
    }
    if (!open || _stopping) {
        Close(c);
        return;
    }
    Arm(*c, c->begun ? _limits.request : _limits.keepAlive);
}

bool HttpServer::Answer(Connection& c) {
    ConnectionStream stream(c, SteadyClock::now() + _limits.request, _limits.write, _stopping);
    const bool last = _stopping || c.peerDone;
    bool closed = false;
    bool answered = false;
    try {
        answered = process_request(stream, last, closed, nullptr);
    } catch (...) {
        answered = false;  // the library's own failure; the routes catch theirs
    }
    stream.Finish();
    c.scanned = 0;
    c.needed = 0;
    c.begun = !c.in.empty();
    if (c.begun) {
        c.deadline = (SteadyClock::now() + _limits.request).time_since_epoch().count();
    }
    return answered && !closed && !last;
}

void HttpServer::SweepLoop() {
    while (!_stopping) {
        {
            std::unique_lock lock(_sweepMutex);
            if (_sweepWake.wait_for(lock, Slice, [this] { return _stopping.load(); })) {
                return;
            }
        }
        const auto now = SteadyClock::now();
        std::vector<Shared> overdue;
        {
            std::lock_guard lock(_mutex);
            for (const auto& [id, c] : _connections) {
                if (c->Overdue(now)) {
                    overdue.push_back(c);
                }
            }
        }
        for (const Shared& c : overdue) {
            if (!c->Claim()) {
                continue;  // a worker has it
            }
            if (!c->Overdue(now)) {
                // Re-armed with a new limit between the look and the claim. Arming again also
                // brings back an event a worker dropped while this thread held it.
                Arm(*c);
                continue;
            }
            if (c->begun) {
                SendAndForget(c->fd, "408 Request Timeout", "request not received in time");
            }
            Close(c);
        }
    }
}

}  // namespace EncoreServer
