// Idle and half-sent connections cost the server no worker, are closed in time, and one client
// address can hold only so many.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "ServerHarness.h"

namespace ServerTests {
namespace {

using namespace std::chrono_literals;

// A plain TCP connection to the server, for what an HTTP client would never send.
class RawConnection {
public:
    // Opens an IPv4 connection to loopback. Port and address have to be in network byte order,
    // hence htons and htonl.
    explicit RawConnection(int port) : _fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(uint16_t(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The ASSERT macros cannot be used in a constructor, so a failure is kept in this flag and
        // the tests check it before going on.
        connected = connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    // Closing is tied to the object's lifetime: the limit test gives a connection back simply by
    // destroying it.
    ~RawConnection() { close(_fd); }
    // A copy would close the same descriptor a second time, so connections are kept behind
    // unique_ptr where a list is needed.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Empty text counts as sent without a call. MSG_NOSIGNAL turns a write to a closed connection
    // into an error, where the SIGPIPE signal would end the test program. A partial write counts
    // as failure.
    bool Send(const std::string& text) {
        return text.empty() ||
               send(_fd, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size());
    }
    // Reads until the server closes the connection, at most for `limit`; true when it closed.
    bool ClosedWithin(std::chrono::milliseconds limit) {
        // The steady clock does not jump when the system time is set, so the limit holds.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{_fd, POLLIN, 0};
            // Waits at most 50 ms at a time, so the deadline is checked again soon even when the
            // server stays silent.
            if (poll(&p, 1, 50) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = recv(_fd, buffer, sizeof buffer, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both mean
            // the connection is over.
            if (n <= 0) {
                return true;
            }
            received.append(buffer, size_t(n));
        }
        return false;
    }

    bool connected = false;
    // Everything read so far, kept after the close so that tests can search it for the answer.
    std::string received;

private:
    int _fd;
};

// Answers /servertime through a new connection within a few seconds, or fails.
bool AnswersPromptly(int port) {
    httplib::Client c("127.0.0.1", port);
    // These limits turn a server that has no worker left into a false result after a few seconds.
    c.set_connection_timeout(3, 0);
    c.set_read_timeout(3, 0);
    auto res = c.Get("/servertime");
    return res && res->status == 200;
}

struct HeldCase {
    const char* name;
    std::string sent;  // what each held connection sends before it goes quiet
};

// Three points at which a client can go quiet: before the first byte, in a head that lacks its
// closing blank line, and in a body that promises 1000 bytes and sends 6.
const HeldCase HeldCases[] = {
    {"NeverSendsAByte", ""},
    {"HalfAHead", "GET /servertime HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
    {"HalfABody",
     "POST /read HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
     "Content-Length: 1000\r\n\r\n{\"id\":"},
};

class HeldConnections : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldConnections, CostNoWorker) {
    EncoreServer::ServerOptions options;
    options.workerThreads = 4;  // a handful of held connections would be enough to stop it
    ServerHarness h(options);
    // Keeps the connections open until the test ends. Declared after the harness, the list is
    // destroyed first, so they close while the server still exists.
    std::vector<std::unique_ptr<RawConnection>> held;
    // A hundred connections against four workers: if each one held a worker, the first four would
    // block the server and the requests below would time out.
    for (int i = 0; i < 100; ++i) {
        held.push_back(std::make_unique<RawConnection>(h.server->Port()));
        ASSERT_TRUE(held.back()->connected && held.back()->Send(GetParam().sent));
    }
    EXPECT_TRUE(AnswersPromptly(h.server->Port()));
    auto document = h.Post("/create", RequestText("p", {}, true));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldConnections, ::testing::ValuesIn(HeldCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct TimeLimitCase {
    const char* name;
    std::string sent;
    const char* answered;  // what the server sends before it closes ("" for nothing)
};

// Each row runs into a different wait: for the first byte, for the rest of a request, and for the
// next request after a finished one. Only the half-sent head is owed an answer, 408.
const TimeLimitCase TimeLimitCases[] = {
    {"NewConnectionWithoutAByte", "", ""},
    {"HalfAHead", "GET /servertime HTTP/1.1\r\nHost: 127.0.0.1\r\n", "408"},
    {"IdleAfterAnAnswer", "GET /servertime HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "200 OK"},
};

class ConnectionTimeLimits : public ::testing::TestWithParam<TimeLimitCase> {};

TEST_P(ConnectionTimeLimits, CloseTheConnection) {
    EncoreServer::ServerOptions options;
    // The limits are short to keep the test quick. The longest is one second, which leaves ample
    // room within the five seconds allowed below.
    options.firstByteTimeout = 200ms;
    options.requestTimeout = 300ms;
    options.keepAliveSeconds = 1;
    ServerHarness h(options);
    RawConnection c(h.server->Port());
    ASSERT_TRUE(c.connected && c.Send(GetParam().sent));
    EXPECT_TRUE(c.ClosedWithin(5s)) << c.received;
    EXPECT_NE(c.received.find(GetParam().answered), std::string::npos) << c.received;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectionTimeLimits, ::testing::ValuesIn(TimeLimitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionsPerAddress, BeyondTheLimitAreRefusedUntilOneCloses) {
    EncoreServer::ServerOptions options;
    options.connectionsPerAddress = 4;
    ServerHarness h(options);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(std::make_unique<RawConnection>(h.server->Port()));
        ASSERT_TRUE(held.back()->connected);
    }
    // The fifth connection from this address. It sends nothing, yet gets a 503 and is closed, so
    // the refusal comes on connecting and not on a request.
    RawConnection refused(h.server->Port());
    EXPECT_TRUE(refused.ClosedWithin(3s));
    EXPECT_NE(refused.received.find("503"), std::string::npos) << refused.received;

    // Destroys the last connection, which closes its socket and frees one of the four places.
    held.pop_back();
    // The server sees the close when its watcher next looks; give it a moment.
    bool answered = false;
    // Each try opens a new connection, which is itself refused as long as the place is still
    // taken. Up to 30 tries with pauses of 100 ms give the server about three seconds.
    for (int i = 0; i < 30 && !answered; ++i) {
        answered = AnswersPromptly(h.server->Port());
        if (!answered) {
            std::this_thread::sleep_for(100ms);
        }
    }
    EXPECT_TRUE(answered);
}

TEST(ConnectionsPerAddress, PipelinedRequestsAreAnsweredInOrder) {
    ServerHarness h;
    // The clock now stands at 11:00, which gives the first answer a text that can be recognized
    // below.
    h.clock->Advance(1h);
    RawConnection c(h.server->Port());
    const std::string time = "GET /servertime HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    const std::string missing =
        "GET /bundles/none HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        "Connection: close\r\n\r\n";
    // Both requests go out in one write, so the second is already waiting while the first is
    // answered. It asks for the connection to be closed, which lets ClosedWithin return once both
    // answers are in.
    ASSERT_TRUE(c.connected && c.Send(time + missing));
    EXPECT_TRUE(c.ClosedWithin(5s));
    const size_t first = c.received.find("2024-05-01T11:00:00Z");
    const size_t second = c.received.find("404");
    EXPECT_NE(first, std::string::npos) << c.received;
    EXPECT_NE(second, std::string::npos) << c.received;
    // The time belongs to the first request and the 404 to the second, so their positions show the
    // order of the answers.
    EXPECT_LT(first, second);
}

}  // namespace
}  // namespace ServerTests
