// The real encore-server binary: killed with SIGKILL in the middle of a stream of updates, then
// restarted on the same database, it still holds every update it acknowledged.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "ServerHarness.h"

namespace ServerTests {
namespace {

// A child encore-server; its port is read from the line it prints when listening.
class ServerProcess {
public:
    // Forks and runs the server with its standard output on a pipe, then blocks until the port
    // line has been read. Port 0 lets the system choose a free port; if the server fails to start,
    // Port() stays 0.
    explicit ServerProcess(const std::string& database) {
        int out[2];
        EXPECT_EQ(pipe(out), 0);
        _pid = fork();
        if (_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test that crashed
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(ENCORE_SERVER_BINARY, ENCORE_SERVER_BINARY, "--port", "0", "--db",
                  database.c_str(), "--log-level", "none", static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // that the child copied from the test program.
            _exit(127);
        }
        // The parent has to give up its own write end; otherwise ReadPort would wait forever for a
        // server that died without printing a line.
        close(out[1]);
        _port = ReadPort(out[0]);
        close(out[0]);
    }
    ~ServerProcess() {
        // Wait sets _pid to -1 once it has collected the child, so nothing is signalled here after
        // that. This matters because kill with -1 goes to every process the user may signal.
        if (_pid > 0) {
            Signal(SIGKILL);
            Wait();
        }
    }

    int Port() const { return _port; }
    void Signal(int signal) { kill(_pid, signal); }
    // The exit status, waiting at most about five seconds; -1 when it did not end.
    int Wait() {
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            // WNOHANG makes waitpid return 0 at once while the child still runs, so the loop
            // polls: 500 tries with pauses of 10 ms make the five seconds.
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    // Reads single bytes up to the newline, the end of the pipe or 200 characters, then takes the
    // number after the last colon: a line ending in ":8080" gives 8080. Without a colon the result
    // is 0, which the tests reject.
    static int ReadPort(int fd) {
        std::string line;
        char c;
        while (line.size() < 200 && read(fd, &c, 1) == 1 && c != '\n') {
            line += c;
        }
        const auto colon = line.rfind(':');
        return colon == std::string::npos ? 0 : std::atoi(line.c_str() + colon + 1);
    }

    pid_t _pid = -1;
    int _port = 0;
};

TEST(KillAndRestart, EveryAcknowledgedUpdateSurvivesSigkill) {
    const TestTempFolder folder("encore-server");  // outlives both servers
    const TestDatabase storage(folder.path());
    const std::string& database = storage.Url();
    // Entries look like "doc2/m17", the document and the marker. The writers append while the main
    // thread checks the size, so both hold the mutex.
    std::vector<std::string> acknowledged;
    std::mutex mutex;
    // The secrets issued before the kill must still open the accounts after it.
    std::vector<httplib::Headers> auth(4);
    {
        ServerProcess server(database);
        ASSERT_GT(server.Port(), 0) << "encore-server did not start: " << ENCORE_SERVER_BINARY;
        httplib::Client setup("127.0.0.1", server.Port());
        for (int d = 0; d < 4; ++d) {
            auto created = setup.Post("/create", RequestText("doc" + std::to_string(d), {}, true),
                                      "application/json");
            ASSERT_TRUE(created && created->status == 200);
            // Each account's secret arrives in a header of the create answer. The writers send it
            // back, and so does the read after the restart.
            auth[d] = {
                {"Authorization", "Bearer " + created->get_header_value("X-Account-Secret")}};
        }
        std::atomic<bool> stop{false};
        std::vector<std::thread> writers;
        for (int d = 0; d < 4; ++d) {
            writers.emplace_back([&, d] {
                httplib::Client c("127.0.0.1", server.Port());
                // Bounds how long a writer can hang on an answer that no longer comes, and so how
                // long the join below can take.
                c.set_read_timeout(2, 0);
                c.set_tcp_nodelay(true);
                for (int i = 0; !stop; ++i) {
                    const std::string marker = "m" + std::to_string(i);
                    // Each update adds a new marker and also changes the season's current_node, so
                    // it touches both an episode's piece and its season's piece.
                    const Json change{{"seasons.s1.episodes.episode 1.markers." + marker, true},
                                      {"seasons.s1.current_node", marker}};
                    auto res = c.Post("/update", auth[d],
                                      RequestText("doc" + std::to_string(d), change, true),
                                      "application/json");
                    if (!res || res->status != 200) {
                        return;  // the server is gone
                    }
                    std::lock_guard lock(mutex);
                    // Recorded only after status 200. An update still on its way at the kill may
                    // or may not be stored, so it must not count as a promise.
                    acknowledged.push_back("doc" + std::to_string(d) + "/" + marker);
                }
            });
        }
        // A slow or stuck server ends the wait after 60 seconds; the count check at the end then
        // fails instead of the test hanging.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard lock(mutex);
            if (acknowledged.size() >= 400) {
                break;
            }
        }
        server.Signal(SIGKILL);  // while the writers are still sending
        // Waits until the killed process is gone, so the restarted server does not meet it on the
        // same database.
        server.Wait();
        stop = true;
        for (auto& w : writers) {
            w.join();
        }
    }
    ServerProcess restarted(database);
    ASSERT_GT(restarted.Port(), 0);
    httplib::Client c("127.0.0.1", restarted.Port());
    std::map<std::string, Json> markers;
    for (int d = 0; d < 4; ++d) {
        const std::string id = "doc" + std::to_string(d);
        auto res = c.Post("/read", auth[d], RequestText(id, {}, false), "application/json");
        ASSERT_TRUE(res && res->status == 200) << (res ? res->body : "no answer");
        markers[id] =
            Json::parse(res->body)["data"]["seasons"]["s1"]["episodes"]["episode 1"]["markers"];
    }
    size_t missing = 0;
    for (const std::string& ack : acknowledged) {
        // "doc2/m17" splits into document "doc2" and marker "m17", which is then looked up among
        // the markers read after the restart.
        const auto slash = ack.find('/');
        missing += markers[ack.substr(0, slash)].contains(ack.substr(slash + 1)) ? 0 : 1;
    }
    // Without this check a run that acknowledged nothing would pass, since nothing could be
    // missing.
    EXPECT_GE(acknowledged.size(), 400u);
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged updates";
}

// An idle client that keeps its connection open must not hold up the stop: the server has to end
// by itself with status 0 in under three seconds.
TEST(KillAndRestart, SigtermStopsCleanlyWithAnOpenConnection) {
    const TestTempFolder folder("encore-server");
    const TestDatabase database(folder.path());
    ServerProcess server(database.Url());
    ASSERT_GT(server.Port(), 0);
    httplib::Client idle("127.0.0.1", server.Port());
    idle.set_keep_alive(true);
    ASSERT_EQ(idle.Get("/servertime")->status, 200);  // leaves a kept-alive connection open
    const auto start = std::chrono::steady_clock::now();
    server.Signal(SIGTERM);
    const int status = server.Wait();
    // Death by a signal fails the first condition, and so does the -1 that Wait returns when the
    // process did not end in time.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace ServerTests
