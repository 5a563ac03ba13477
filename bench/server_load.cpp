// Load on encore-server over loopback: many keep-alive clients for a bounded time, reporting
// requests per second and latency percentiles per kind of request, beside a trivial handler
// that answers a constant (the ceiling of the HTTP layer on this machine).
//
// The documents are about 150 KB each (4 seasons x 25 episodes of markers and relationships,
// plus lists). An update changes 1 to 50 paths, as the game does: members of one season and
// markers of up to three of its episodes, plus a balance.
//
// Environment: ENCORE_LOAD_SECONDS (per scenario, default 10), ENCORE_LOAD_CLIENTS (default 50),
// ENCORE_LOAD_DOCUMENTS (default 1000). Only 127.0.0.1 is ever contacted.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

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

#include "server/Server.h"

namespace {

using EncoreServer::Json;
using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

const int Seconds = EnvInt("ENCORE_LOAD_SECONDS", 10);
const int Clients = EnvInt("ENCORE_LOAD_CLIENTS", 50);
const int Documents = EnvInt("ENCORE_LOAD_DOCUMENTS", 1000);
constexpr int Seasons = 4, Episodes = 25, Markers = 55;

std::string DocId(int i) {
    return "player-" + std::to_string(i);
}

Json LargeDocument(int seed) {
    std::mt19937 rng(seed);
    Json doc = {{"diamonds", 10},         {"tickets", 2},
                {"current_season", "s2"}, {"socialPlatform", "GuestAccount"},
                {"deviceOS", "Linux"},    {"appVersion", "1.0"}};
    Json purchases = Json::array();
    for (int i = 0; i < 150; ++i) {
        purchases.push_back(
            {{"node", "node_" + std::to_string(rng() % 5000)}, {"answer", int(rng() % 3)}});
    }
    doc["Purchases"] = purchases;
    doc["iapTransactions"] = Json::array();
    for (int i = 0; i < 60; ++i) {
        doc["iapTransactions"].push_back("transaction-" + std::to_string(rng()));
    }
    doc["bonusDateTimes"] = Json(std::vector<std::string>(7, "2024-05-01T10:00:00Z"));
    doc["tickets_respawn"] = "2024-05-01T10:00:00Z";
    doc["gem_per_ad_respawn_new"] = "2024-05-01T10:00:00Z";
    doc["gem_per_video_new"] = 1;
    for (int s = 1; s <= Seasons; ++s) {
        Json season = {{"current_episode", "episode 3"},
                       {"current_build", "Build_3"},
                       {"current_node", "node_42"},
                       {"Name", "Mira"},
                       {"race", "race_2"},
                       {"episodesPassed", "1\n2"},
                       {"outfits", {{"Casual", "dress_01"}}},
                       {"achievmentArray", {"first", "second"}}};
        Json episodes = Json::object();
        for (int e = 1; e <= Episodes; ++e) {
            Json markers = Json::object(), relationships = Json::object();
            for (int m = 0; m < Markers; ++m) {
                markers["story_marker_" + std::to_string(m)] = bool(rng() & 1);
            }
            for (int r = 0; r < 6; ++r) {
                relationships["character_" + std::to_string(r)] = double(rng() % 100) / 10.0;
            }
            episodes["episode " + std::to_string(e)] = {{"markers", markers},
                                                        {"relationships", relationships}};
        }
        season["episodes"] = episodes;
        doc["seasons"]["s" + std::to_string(s)] = season;
    }
    return doc;
}

std::string Body(const std::string& id, const Json* data, bool boolResponse) {
    std::string body = "{ \"id\" : \"" + id + "\", ";
    if (data) {
        body += "\"data\" : " + data->dump() + ", ";
    }
    return body + "\"options\" : {\"boolResponse\":" + (boolResponse ? "true" : "false") +
           ",\"insert\":false} }";
}

std::string UpdateBody(std::mt19937& rng) {
    const int paths = 1 + int(rng() % 50);
    const std::string season = "seasons.s" + std::to_string(1 + rng() % Seasons);
    const int firstEpisode = 1 + int(rng() % (Episodes - 2));
    Json changes = Json::object();
    changes["diamonds"] = int(rng() % 1000);
    changes[season + ".current_node"] = "node_" + std::to_string(rng() % 1000);
    while (int(changes.size()) < paths) {
        const int episode = firstEpisode + int(rng() % 3);
        changes[season + ".episodes.episode " + std::to_string(episode) + ".markers.story_marker_" +
                std::to_string(rng() % (Markers + 10))] = bool(rng() & 1);
    }
    Json limited = Json::object();
    for (auto& [k, v] : changes.items()) {
        if (int(limited.size()) < paths) {
            limited[k] = v;
        }
    }
    return Body(DocId(int(rng() % Documents)), &limited, true);
}

struct LoadResult {
    double seconds = 0;
    size_t requests = 0;
    size_t failures = 0;
    double p50 = 0, p99 = 0;  // milliseconds
};

using MakeRequest = std::function<std::pair<std::string, std::string>(std::mt19937&)>;

// `Clients` threads, each with one keep-alive connection, send requests for `Seconds` seconds.
// An empty body means GET.
LoadResult RunLoad(int port, const MakeRequest& make) {
    std::vector<std::vector<double>> latencies(Clients);
    std::atomic<size_t> failures{0};
    const auto end = Clock::now() + std::chrono::seconds(Seconds);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int t = 0; t < Clients; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 rng(1234 + t);
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(30, 0);
            auto& mine = latencies[t];
            mine.reserve(1 << 16);
            while (Clock::now() < end) {
                auto [path, body] = make(rng);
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
    state.counters["clients"] = Clients;
}

// One server with `Documents` large documents, shared by the scenarios.
struct World {
    std::filesystem::path folder;
    std::unique_ptr<EncoreServer::Server> server;
    size_t documentBytes = 0;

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
    void Start(EncoreServer::Durability durability) {
        server.reset();
        EncoreServer::ServerOptions options;
        options.databasePath = (folder / "load.db").string();
        options.logLevel = EncoreServer::LogLevel::None;
        options.durability = durability;
        // The load measures the document store, not account secrets.
        options.auth = EncoreServer::AuthMode::Off;
        server = std::make_unique<EncoreServer::Server>(options);
        server->Start();
    }
    void Fill() {
        std::vector<std::thread> threads;
        std::atomic<int> next{0};
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                httplib::Client c("127.0.0.1", server->Port());
                c.set_keep_alive(true);
                c.set_tcp_nodelay(true);
                for (int i; (i = next++) < Documents;) {
                    const Json doc = LargeDocument(i);
                    if (i == 0) {
                        documentBytes = doc.dump().size();
                    }
                    c.Post("/create", Body(DocId(i), &doc, true), "application/json");
                }
            });
        }
        for (auto& th : threads) {
            th.join();
        }
    }
};

World& SharedWorld() {
    static World world(EncoreServer::Durability::Normal);
    return world;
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
        Report(state, RunLoad(port, [post](std::mt19937& rng) {
                   return std::pair<std::string, std::string>(
                       "/constant", post ? Body(DocId(int(rng() % Documents)), nullptr, true) : "");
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
        Report(state, RunLoad(w.server->Port(), [](std::mt19937& rng) {
                   return std::pair{std::string("/read"),
                                    Body(DocId(int(rng() % Documents)), nullptr, true)};
               }));
    }
}

void BM_WholeRead(benchmark::State& state) {
    World& w = SharedWorld();
    for (auto _ : state) {
        Report(state, RunLoad(w.server->Port(), [](std::mt19937& rng) {
                   return std::pair{std::string("/read"),
                                    Body(DocId(int(rng() % Documents)), nullptr, false)};
               }));
    }
}

void BM_Update(benchmark::State& state) {
    World& w = SharedWorld();
    for (auto _ : state) {
        Report(state, RunLoad(w.server->Port(), [](std::mt19937& rng) {
                   return std::pair{std::string("/update"), UpdateBody(rng)};
               }));
    }
}

// The same updates with an fsync per group commit (survives power loss too).
void BM_UpdateFullDurability(benchmark::State& state) {
    World& w = SharedWorld();
    w.Start(EncoreServer::Durability::Full);
    for (auto _ : state) {
        Report(state, RunLoad(w.server->Port(), [](std::mt19937& rng) {
                   return std::pair{std::string("/update"), UpdateBody(rng)};
               }));
    }
    w.Start(EncoreServer::Durability::Normal);
}

}  // namespace

BENCHMARK(BM_CeilingTuned)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CeilingTunedPost)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_CeilingLibraryDefaults)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ExistenceCheck)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WholeRead)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Update)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_UpdateFullDurability)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
