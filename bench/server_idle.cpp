// What idle connections cost encore-server: the whole-read and update load of many keep-alive
// clients, first alone and then while 1,000 other connections are held open without a request
// (half never send a byte, half sent one request and wait). Idle connections hold no worker, so
// the two figures of each pair should stay within a few percent of each other.
//
// Accounts are created with authentication on and every request carries its account's secret,
// as the game will send it.
//
// Environment: ENCORE_LOAD_SECONDS (per scenario, default 10), ENCORE_LOAD_CLIENTS (default 50),
// ENCORE_LOAD_DOCUMENTS (default 1000). Only 127.0.0.1 is ever contacted.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "LoadDocuments.h"
#include "server/Server.h"

namespace {

using namespace BenchLoad;
using Clock = std::chrono::steady_clock;

const int Seconds = EnvInt("ENCORE_LOAD_SECONDS", 10);
const int Clients = EnvInt("ENCORE_LOAD_CLIENTS", 50);
const int Documents = EnvInt("ENCORE_LOAD_DOCUMENTS", 1000);

// 1 to 50 paths: members of one season, markers of up to three of its episodes, a balance.
Json UpdateChanges(std::mt19937& rng) {
    const int paths = 1 + int(rng() % 50);
    const std::string season = "seasons.s" + std::to_string(1 + rng() % Seasons);
    const int firstEpisode = 1 + int(rng() % (Episodes - 2));
    Json changes = Json::object();
    changes["diamonds"] = int(rng() % 1000);
    for (int guard = 0; int(changes.size()) < paths && guard < 1000; ++guard) {
        const int episode = firstEpisode + int(rng() % 3);
        changes[season + ".episodes.episode " + std::to_string(episode) + ".markers.story_marker_" +
                std::to_string(rng() % (Markers + 10))] = bool(rng() & 1);
    }
    return changes;
}

struct Request {
    std::string path;
    int document;
    std::string body;
};
using MakeRequest = std::function<Request(std::mt19937&)>;

struct LoadResult {
    double seconds = 0;
    size_t requests = 0;
    size_t failures = 0;
    double p50 = 0, p99 = 0;  // milliseconds
};

// Connections that send nothing more: `count` of them, alternately fresh and after one answer.
class IdleConnections {
public:
    IdleConnections(int port, int count) {
        for (int i = 0; i < count; ++i) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(uint16_t(port));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
                if (fd >= 0) {
                    close(fd);
                }
                ++failed;
                continue;
            }
            if (i % 2 == 1) {
                const std::string request = "GET /servertime HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
                if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) {
                    ++failed;
                }
            }
            _fds.push_back(fd);
        }
    }
    ~IdleConnections() {
        for (int fd : _fds) {
            close(fd);
        }
    }
    // How many the server closed meanwhile (it should close none during a scenario).
    int ClosedByServer() const {
        int closed = 0;
        for (int fd : _fds) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 0) > 0) {
                char buffer[1024];
                while (true) {
                    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                    if (n == 0) {
                        ++closed;
                        break;
                    }
                    if (n < 0) {
                        break;  // only the answer to its one request was waiting
                    }
                }
            }
        }
        return closed;
    }
    int failed = 0;

private:
    std::vector<int> _fds;
};

class World {
public:
    World() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "encore-idle-XXXXXX").string();
        _folder = mkdtemp(pattern.data());
        RaiseFileLimit();
        EncoreServer::ServerOptions options;
        options.databasePath = (_folder / "load.db").string();
        options.logLevel = EncoreServer::LogLevel::None;
        options.creationsPerMinute = 0;  // the fill creates every account from one address
        options.connectionsPerAddress = 4096;
        // Held for the whole scenario rather than closed after the usual few seconds.
        options.firstByteTimeout = std::chrono::seconds(600);
        options.keepAliveSeconds = 600;
        server = std::make_unique<EncoreServer::Server>(options);
        server->Start();
        Fill();
        Settle();
    }
    ~World() {
        server.reset();
        std::filesystem::remove_all(_folder);
    }

    std::unique_ptr<EncoreServer::Server> server;
    std::vector<std::string> secrets;  // by document number
    size_t documentBytes = 0;

private:
    static void RaiseFileLimit() {
        rlimit limit{};
        if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 8192) {
            limit.rlim_cur = std::min<rlim_t>(limit.rlim_max, 8192);
            setrlimit(RLIMIT_NOFILE, &limit);
        }
    }

    void Fill() {
        secrets.resize(size_t(Documents));
        ForEachDocument(server->Port(), Documents, [this](httplib::Client& c, int i) {
            const Json doc = LargeDocument(i);
            if (i == 0) {
                documentBytes = doc.dump().size();
            }
            auto res = c.Post("/create", Body(DocId(i), &doc, true), "application/json");
            if (res) {
                secrets[size_t(i)] = res->get_header_value("X-Account-Secret");
            }
        });
    }

    // The fill leaves a long write-ahead log for the checkpoint thread; reading every document
    // once lets that finish, and warms the caches, before the first scenario is measured.
    void Settle() {
        ForEachDocument(server->Port(), Documents, [this](httplib::Client& c, int i) {
            c.Post("/read", {{"Authorization", "Bearer " + secrets[size_t(i)]}},
                   Body(DocId(i), nullptr, false), "application/json");
        });
        std::this_thread::sleep_for(std::chrono::seconds(2));
    }

    std::filesystem::path _folder;
};

World& SharedWorld() {
    static World world;
    return world;
}

// `Clients` threads, each with one keep-alive connection, send requests for `Seconds` seconds.
LoadResult RunLoad(World& w, const MakeRequest& make) {
    std::vector<std::vector<double>> latencies(static_cast<size_t>(Clients));
    std::atomic<size_t> failures{0};
    const auto end = Clock::now() + std::chrono::seconds(Seconds);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int t = 0; t < Clients; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(1234 + t);
            httplib::Client client("127.0.0.1", w.server->Port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            auto& mine = latencies[size_t(t)];
            mine.reserve(1 << 16);
            while (Clock::now() < end) {
                const Request r = make(rng);
                const httplib::Headers auth{
                    {"Authorization", "Bearer " + w.secrets[size_t(r.document)]}};
                const auto sent = Clock::now();
                auto res = client.Post(r.path.c_str(), auth, r.body, "application/json");
                const auto got = Clock::now();
                if (!res || res->status != 200) {
                    if (failures++ == 0) {
                        std::fprintf(stderr, "first failure after %zu requests: %s\n", mine.size(),
                                     res ? (std::to_string(res->status) + " " + res->body).c_str()
                                         : httplib::to_string(res.error()).c_str());
                    }
                    continue;
                }
                mine.push_back(std::chrono::duration<double, std::milli>(got - sent).count());
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    LoadResult r;
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) {
        all.insert(all.end(), l.begin(), l.end());
    }
    std::sort(all.begin(), all.end());
    r.requests = all.size();
    r.failures = failures;
    if (!all.empty()) {
        r.p50 = all[all.size() / 2];
        r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    }
    return r;
}

void Run(benchmark::State& state, const MakeRequest& make) {
    World& w = SharedWorld();
    const int idle = int(state.range(0));
    for (auto _ : state) {
        IdleConnections held(w.server->Port(), idle);
        const LoadResult r = RunLoad(w, make);
        state.SetIterationTime(r.seconds);
        state.counters["req_per_s"] = double(r.requests) / r.seconds;
        state.counters["p50_ms"] = r.p50;
        state.counters["p99_ms"] = r.p99;
        state.counters["failures"] = double(r.failures);
        state.counters["idle"] = idle - held.failed;
        state.counters["idle_closed"] = held.ClosedByServer();
    }
    state.counters["doc_bytes"] = double(w.documentBytes);
}

void BM_WholeRead(benchmark::State& state) {
    Run(state, [](std::mt19937& rng) {
        const int d = int(rng() % Documents);
        return Request{"/read", d, Body(DocId(d), nullptr, false)};
    });
}

void BM_Update(benchmark::State& state) {
    Run(state, [](std::mt19937& rng) {
        const int d = int(rng() % Documents);
        const Json changes = UpdateChanges(rng);
        return Request{"/update", d, Body(DocId(d), &changes, true)};
    });
}

}  // namespace

BENCHMARK(BM_WholeRead)
    ->ArgName("idle")
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_Update)->ArgName("idle")->Arg(0)->Arg(1000)->Iterations(1)->UseManualTime()->Unit(
    benchmark::kSecond);

BENCHMARK_MAIN();
