// Load on encore-server over loopback: keep-alive clients for a bounded time, reporting requests
// per second and latency percentiles per kind of request, beside a trivial handler that answers
// a constant (the ceiling of the HTTP layer on this machine).
//
// The documents are about 150 KB each (4 seasons x 25 episodes of markers and relationships,
// plus lists). An update changes 50 paths, the most the game sends at once: members of one season
// and markers of up to three of its episodes, plus a balance.
//
// Whole reads and updates run at 1, 8 and 50 connections on the freshly filled server, then again
// after the server has been stopped and started on the same database: the second case is what a
// server sees after any restart, with new reader connections and every piece in the main file
// (closing the store checkpoints the whole write-ahead log).
// A last, longer run of updates reports the largest write-ahead log seen (wal_max_MB), which must
// stay bounded however long the load lasts.
//
// Then the two stores side by side (BM_StoreWholeRead, BM_StoreUpdate at 50 connections): the
// SQLite file under one server, and one PostgreSQL database under 1, 2 and 4 server instances
// with the connections spread over them in turn, as a load balancer would. PostgreSQL is a
// throwaway cluster started for the run (without fsync, like SQLite's normal durability, which
// does not sync each commit either), or the database of ENCORE_LOAD_POSTGRES_URL when set.
//
// Environment: ENCORE_LOAD_SECONDS (per scenario, default 3), ENCORE_LOAD_SUSTAINED_SECONDS
// (default 60), ENCORE_LOAD_CLIENTS (the ceilings and existence checks, default 50),
// ENCORE_LOAD_DOCUMENTS (default 1000). Only 127.0.0.1 is ever contacted (and the database of
// ENCORE_LOAD_POSTGRES_URL).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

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
#include "server/PostgresCluster.h"
#include "server/Server.h"

namespace {

using namespace BenchLoad;
using Clock = std::chrono::steady_clock;

const int Seconds = EnvInt("ENCORE_LOAD_SECONDS", 3);
const int SustainedSeconds = EnvInt("ENCORE_LOAD_SUSTAINED_SECONDS", 60);
const int Clients = EnvInt("ENCORE_LOAD_CLIENTS", 50);
const int Documents = EnvInt("ENCORE_LOAD_DOCUMENTS", 1000);
constexpr int UpdatePaths = 50;

std::string UpdateBody(std::mt19937& rng) {
    const std::string season = "seasons.s" + std::to_string(1 + rng() % Seasons);
    const int firstEpisode = 1 + int(rng() % (Episodes - 2));
    Json changes = Json::object();
    changes["diamonds"] = int(rng() % 1000);
    changes[season + ".current_node"] = "node_" + std::to_string(rng() % 1000);
    while (int(changes.size()) < UpdatePaths) {
        const int episode = firstEpisode + int(rng() % 3);
        changes[season + ".episodes.episode " + std::to_string(episode) + ".markers.story_marker_" +
                std::to_string(rng() % (Markers + 10))] = bool(rng() & 1);
    }
    return Body(DocId(int(rng() % Documents)), &changes, true);
}

// The largest size a file reached while it was watched, looked at every few milliseconds.
class FileSizeWatch {
public:
    explicit FileSizeWatch(std::string path) : _path(std::move(path)) {
        if (!_path.empty()) {
            _thread = std::thread([this] { Watch(); });
        }
    }
    ~FileSizeWatch() { Stop(); }
    // Stops watching; the largest size seen, in bytes.
    size_t Stop() {
        _stop = true;
        if (_thread.joinable()) {
            _thread.join();
        }
        return _largest;
    }

private:
    void Watch() {
        while (!_stop) {
            struct stat st {};
            if (::stat(_path.c_str(), &st) == 0) {
                _largest = std::max(_largest, size_t(st.st_size));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    std::string _path;
    std::atomic<bool> _stop{false};
    size_t _largest = 0;
    std::thread _thread;
};

struct LoadResult {
    double seconds = 0;
    size_t requests = 0;
    size_t failures = 0;
    double p50 = 0, p99 = 0;  // milliseconds
    int clients = 0;
    size_t walLargest = 0;  // bytes; 0 when not watched
    double cpuSeconds = 0;  // of the whole process, clients included
};

struct LoadShape {
    int clients;
    int seconds;
    std::string walPath;  // watched for its largest size when set
};

// User and system time of the whole process so far: on a shared machine the cost per request
// varies less than the requests per second.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

using Request = std::pair<std::string, std::string>;  // path, body (empty: GET)
using MakeRequest = std::function<Request(std::mt19937&)>;

// Requests are made before the clock starts, so that building their JSON is not measured as the
// server's time; the clients go through them in turn, each from its own starting point.
std::vector<Request> RequestPool(const MakeRequest& make) {
    constexpr int Size = 4096;
    std::mt19937 rng(1234);
    std::vector<Request> pool;
    pool.reserve(Size);
    for (int i = 0; i < Size; ++i) {
        pool.push_back(make(rng));
    }
    return pool;
}

// `shape.clients` threads, each with one keep-alive connection to one of `ports` in turn, send
// requests for `shape.seconds` seconds. An empty body means GET.
LoadResult RunLoad(const std::vector<int>& ports, const LoadShape& shape, const MakeRequest& make) {
    const std::vector<Request> pool = RequestPool(make);
    std::vector<std::vector<double>> latencies(shape.clients);
    std::atomic<size_t> failures{0};
    FileSizeWatch wal(shape.walPath);
    const auto end = Clock::now() + std::chrono::seconds(shape.seconds);
    std::vector<std::thread> threads;
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    for (int t = 0; t < shape.clients; ++t) {
        threads.emplace_back([&, t] {
            size_t next = size_t(t) * 997;
            httplib::Client client("127.0.0.1", ports[size_t(t) % ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            auto& mine = latencies[t];
            mine.reserve(1 << 16);
            while (Clock::now() < end) {
                const auto& [path, body] = pool[next++ % pool.size()];
                const auto sent = Clock::now();
                auto res = body.empty() ? client.Get(path.c_str())
                                        : client.Post(path.c_str(), body, "application/json");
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
    r.cpuSeconds = ProcessCpuSeconds() - cpuStart;
    r.clients = shape.clients;
    r.walLargest = wal.Stop();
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

void Report(benchmark::State& state, const LoadResult& r) {
    state.SetIterationTime(r.seconds);
    state.counters["req_per_s"] = double(r.requests) / r.seconds;
    state.counters["p50_ms"] = r.p50;
    state.counters["p99_ms"] = r.p99;
    state.counters["failures"] = double(r.failures);
    state.counters["clients"] = r.clients;
    if (r.requests > 0) {
        state.counters["cpu_us_per_req"] = r.cpuSeconds * 1e6 / double(r.requests);
    }
    if (r.walLargest > 0) {
        state.counters["wal_max_MB"] = double(r.walLargest) / 1e6;
    }
}

// Creates the `Documents` large documents through the server on `port`; the size of one.
size_t FillDocuments(int port) {
    std::atomic<size_t> bytes{0};
    ForEachDocument(port, Documents, [&](httplib::Client& c, int i) {
        const Json doc = LargeDocument(i);
        if (i == 0) {
            bytes = doc.dump().size();
        }
        c.Post("/create", Body(DocId(i), &doc, true), "application/json");
    });
    return bytes;
}

EncoreServer::ServerOptions LoadOptions(std::string database) {
    EncoreServer::ServerOptions options;
    options.databasePath = std::move(database);
    options.logLevel = EncoreServer::LogLevel::None;
    // The load measures the document store, not account secrets.
    options.auth = EncoreServer::AuthMode::Off;
    return options;
}

// One server with `Documents` large documents, shared by the scenarios. It starts freshly filled;
// the first scenario that wants it restarted stops it and starts it again on the same database.
struct World {
    std::filesystem::path folder;
    std::unique_ptr<EncoreServer::Server> server;
    size_t documentBytes = 0;
    bool restarted = false;
    std::string startError;  // of the last start; empty when listening

    explicit World(EncoreServer::Durability durability) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "encore-load-XXXXXX").string();
        folder = mkdtemp(pattern.data());
        Start(durability);
        Fill();
    }
    ~World() {
        server.reset();
        std::filesystem::remove_all(folder);
    }
    std::string Database() const { return (folder / "load.db").string(); }
    std::string Wal() const { return Database() + "-wal"; }
    void Start(EncoreServer::Durability durability) {
        server.reset();
        EncoreServer::ServerOptions options = LoadOptions(Database());
        options.durability = durability;
        server = std::make_unique<EncoreServer::Server>(options);
        startError = server->Start().error;
    }
    void Fill() { documentBytes = FillDocuments(server->Port()); }
};

World& SharedWorld() {
    static World world(EncoreServer::Durability::Normal);
    return world;
}

// The shared server as filled, or null (with the benchmark skipped) once it has been restarted.
World* FreshWorld(benchmark::State& state) {
    World& w = SharedWorld();
    if (w.restarted) {
        state.SkipWithError("the server was already restarted");
        return nullptr;
    }
    return &w;
}

World& RestartedWorld() {
    World& w = SharedWorld();
    if (!w.restarted) {
        w.Start(EncoreServer::Durability::Normal);
        w.restarted = true;
    }
    return w;
}

Request WholeReadRequest(std::mt19937& rng) {
    return {"/read", Body(DocId(int(rng() % Documents)), nullptr, false)};
}

Request UpdateRequest(std::mt19937& rng) {
    return {"/update", UpdateBody(rng)};
}

void RunScenario(benchmark::State& state, World& w, const MakeRequest& make, int seconds) {
    if (!w.startError.empty()) {
        state.SkipWithError(("the server did not start: " + w.startError).c_str());
        return;
    }
    state.counters["doc_bytes"] = double(w.documentBytes);
    const LoadShape shape{int(state.range(0)), seconds, w.Wal()};
    for (auto _ : state) {
        Report(state, RunLoad({w.server->Port()}, shape, make));
    }
}

// A bare cpp-httplib server answering a constant, tuned like encore-server or with defaults.
// `post` sends the same request as an existence check (the handler ignores its body), so the
// HTTP layer's share of that request is measured alone.
void Ceiling(benchmark::State& state, bool tuned, bool post) {
    httplib::Server svr;
    if (tuned) {
        svr.new_task_queue = [] { return new httplib::ThreadPool(64); };
        svr.set_tcp_nodelay(true);
        svr.set_keep_alive_max_count(1000000);
        svr.set_keep_alive_timeout(60);
    }
    const auto constant = [](const httplib::Request&, httplib::Response& res) {
        res.set_content("true", "application/json");
    };
    svr.Get("/constant", constant);
    svr.Post("/constant", constant);
    const int port = svr.bind_to_any_port("127.0.0.1");
    std::thread listener([&] { svr.listen_after_bind(); });
    while (!svr.is_running()) {
        std::this_thread::yield();
    }
    for (auto _ : state) {
        Report(state, RunLoad({port}, {Clients, Seconds, {}}, [post](std::mt19937& rng) {
                   return Request("/constant",
                                  post ? Body(DocId(int(rng() % Documents)), nullptr, true) : "");
               }));
    }
    svr.stop();
    listener.join();
}

void BM_CeilingTuned(benchmark::State& state) {
    Ceiling(state, true, false);
}
void BM_CeilingTunedPost(benchmark::State& state) {
    Ceiling(state, true, true);
}
void BM_CeilingLibraryDefaults(benchmark::State& state) {
    Ceiling(state, false, false);
}

void BM_ExistenceCheck(benchmark::State& state) {
    World& w = SharedWorld();
    state.counters["doc_bytes"] = double(w.documentBytes);
    for (auto _ : state) {
        Report(state, RunLoad({w.server->Port()}, {Clients, Seconds, {}}, [](std::mt19937& rng) {
                   return Request("/read", Body(DocId(int(rng() % Documents)), nullptr, true));
               }));
    }
}

void BM_FreshWholeRead(benchmark::State& state) {
    if (World* w = FreshWorld(state)) {
        RunScenario(state, *w, WholeReadRequest, Seconds);
    }
}

void BM_FreshUpdate(benchmark::State& state) {
    if (World* w = FreshWorld(state)) {
        RunScenario(state, *w, UpdateRequest, Seconds);
    }
}

void BM_RestartedWholeRead(benchmark::State& state) {
    RunScenario(state, RestartedWorld(), WholeReadRequest, Seconds);
}

void BM_RestartedUpdate(benchmark::State& state) {
    RunScenario(state, RestartedWorld(), UpdateRequest, Seconds);
}

void BM_RestartedMixed(benchmark::State& state) {
    RunScenario(
        state, RestartedWorld(),
        [](std::mt19937& rng) { return rng() & 1 ? WholeReadRequest(rng) : UpdateRequest(rng); },
        Seconds);
}

// Updates for a long while: the write-ahead log must not grow with the time the load lasts.
void BM_SustainedUpdate(benchmark::State& state) {
    RunScenario(state, SharedWorld(), UpdateRequest, SustainedSeconds);
}

// The same updates with an fsync per group commit (survives power loss too).
void BM_UpdateFullDurability(benchmark::State& state) {
    World& w = SharedWorld();
    w.Start(EncoreServer::Durability::Full);
    RunScenario(state, w, UpdateRequest, Seconds);
    w.Start(EncoreServer::Durability::Normal);
}

// One PostgreSQL database with the same documents, under as many server instances as asked.
struct PostgresWorld {
    std::unique_ptr<ServerTests::PostgresCluster> cluster;  // none with ENCORE_LOAD_POSTGRES_URL
    std::string url;
    std::vector<std::unique_ptr<EncoreServer::Server>> servers;
    size_t documentBytes = 0;
    std::string startError;

    PostgresWorld() {
        if (const char* given = std::getenv("ENCORE_LOAD_POSTGRES_URL")) {
            url = given;
        } else {
            cluster = std::make_unique<ServerTests::PostgresCluster>();
            startError = cluster->Admin("CREATE DATABASE load");
            url = cluster->Url("load");
        }
        if (Instances(1) && startError.empty()) {
            documentBytes = FillDocuments(servers[0]->Port());
        }
    }
    ~PostgresWorld() { servers.clear(); }  // before the cluster
    // Runs `count` instances; false (with `startError`) when one does not start.
    bool Instances(size_t count) {
        servers.resize(std::min(servers.size(), count));
        while (servers.size() < count && startError.empty()) {
            servers.push_back(std::make_unique<EncoreServer::Server>(LoadOptions(url)));
            startError = servers.back()->Start().error;
        }
        return startError.empty();
    }
    std::vector<int> Ports() const {
        std::vector<int> ports;
        for (const auto& s : servers) {
            ports.push_back(s->Port());
        }
        return ports;
    }
};

PostgresWorld& SharedPostgres() {
    static PostgresWorld world;
    return world;
}

// Argument 0: the store (0 SQLite, 1 PostgreSQL); argument 1: the server instances.
void StoreScenario(benchmark::State& state, const MakeRequest& make) {
    const bool postgres = state.range(0) == 1;
    std::vector<int> ports;
    std::string error;
    size_t bytes = 0;
    if (postgres) {
        PostgresWorld& w = SharedPostgres();
        w.Instances(size_t(state.range(1)));
        error = w.startError;
        ports = w.Ports();
        bytes = w.documentBytes;
    } else {
        World& w = SharedWorld();
        error = w.startError;
        ports = {w.server->Port()};
        bytes = w.documentBytes;
    }
    if (!error.empty()) {
        state.SkipWithError(("the server did not start: " + error).c_str());
        return;
    }
    state.counters["doc_bytes"] = double(bytes);
    state.counters["instances"] = double(ports.size());
    for (auto _ : state) {
        Report(state, RunLoad(ports, {Clients, Seconds, {}}, make));
    }
}

void BM_StoreWholeRead(benchmark::State& state) {
    StoreScenario(state, WholeReadRequest);
}

void BM_StoreUpdate(benchmark::State& state) {
    StoreScenario(state, UpdateRequest);
}

void StoreArguments(benchmark::internal::Benchmark* b) {
    b->ArgNames({"postgres", "instances"});
    b->Args({0, 1})->Args({1, 1})->Args({1, 2})->Args({1, 4});
}

}  // namespace

#define LOAD_BENCHMARK(name) \
    BENCHMARK(name)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond)

LOAD_BENCHMARK(BM_CeilingTuned);
LOAD_BENCHMARK(BM_CeilingTunedPost);
LOAD_BENCHMARK(BM_CeilingLibraryDefaults);
LOAD_BENCHMARK(BM_ExistenceCheck);
LOAD_BENCHMARK(BM_FreshWholeRead)->Arg(1)->Arg(8)->Arg(50);
LOAD_BENCHMARK(BM_FreshUpdate)->Arg(1)->Arg(8)->Arg(50);
LOAD_BENCHMARK(BM_RestartedWholeRead)->Arg(1)->Arg(8)->Arg(50);
LOAD_BENCHMARK(BM_RestartedUpdate)->Arg(1)->Arg(8)->Arg(50);
LOAD_BENCHMARK(BM_RestartedMixed)->Arg(50);
LOAD_BENCHMARK(BM_SustainedUpdate)->Arg(50);
LOAD_BENCHMARK(BM_UpdateFullDurability)->Arg(50);
LOAD_BENCHMARK(BM_StoreWholeRead)->Apply(StoreArguments);
LOAD_BENCHMARK(BM_StoreUpdate)->Apply(StoreArguments);

BENCHMARK_MAIN();
