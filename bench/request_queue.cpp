// The request queue's cost on the main thread and its round trip.
//
// AppendAndPersist/N: what one upload costs the main thread with N requests already pending:
// serialising one changed value, building the body, queueing the request with its journal record
// written and handing it to the file writer (as PlayerInfo::Notify causes). The transport holds
// every request, so the queue only grows; it is rebuilt (untimed) every 10 posts (100 at N = 1,000)
// to stay near N. Log lines go to a sink that drops them. FileWrite/N: the writer thread's work for
// the same queue (encode, write, fsync, rename), measured by waiting for it; this is what stays off
// the main thread. SmallUpdateRoundTrip: an update posted to the reference server on 127.0.0.1
// until its answer is handled on the main thread (frames pumped with no wait), through libcurl;
// neither the send nor the answer waits for the request file; p50 and p99 are reported as counters.
// HttpRoundTrip: the same update through the HTTP client alone. QueuedAgainstBareUpdate: the two
// alternated in one run against one server, so that both see the same machine; counters give
// the p50 of each and their ratio.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BatchedRuns.h"
#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "backend/NewInternetManager.h"
#include "backend/RequestBody.h"
#include "core/base/GameCore.h"
#include "core/base/SingletonRegistry.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "platform/engine/Engine.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/FakeHttp.h"
#include "platform/services/LogSink.h"
#include "server/Server.h"

namespace {

using Clock = std::chrono::steady_clock;

const Options kShortAnswer{true, std::nullopt, false, std::nullopt};

std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("encore-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// An engine, an empty data directory and a player document whose marks are clear.
class World {
public:
    explicit World(const std::string& name) : folder(FreshFolder(name)) {
        Platform::LogSink::SetWriter([](std::string_view) {});
        Platform::DataDirectory::SetRoot(folder);
        engine = std::make_unique<Engine::Engine>();
        PlayerInfo& info = GameCore::playerInfo();
        info.Storage = std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(),
                                                    [](int) { return 10; });
        info.SaveToJSON(true);
    }
    ~World() {
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::DataDirectory::SetRoot({});
        Platform::LogSink::SetWriter({});
        std::filesystem::remove_all(folder);
    }

    void Address(const std::string& base) {
        GameCore::config()._serverUrl = base;
        GameCore::server().InitServerRequestMap();
    }

    // One upload of one changed value, as the upload observer posts it.
    void PostChange(int value, std::function<void(const std::string&)> response = {}) {
        GameCore::playerInfo().Storage->diamonds.SetValue(value);
        GameCore::server().PostRequest(RequestType::Update, "u1", kShortAnswer, std::move(response),
                                       false);
    }

    std::filesystem::path folder;
    std::unique_ptr<Engine::Engine> engine;
};

void AppendAndPersist(benchmark::State& state) {
    const int pending = static_cast<int>(state.range(0));
    // Rebuilding 1,000 pending requests is slow, so that case rebuilds every 100 posts.
    const int batch = pending >= 1000 ? 100 : 10;
    World world("append");
    std::unique_ptr<Platform::FakeHttp> http;
    auto rebuild = [&] {
        world.engine.reset();  // the old manager writes what it holds and goes
        world.engine = std::make_unique<Engine::Engine>();
        std::filesystem::remove(world.folder / "requests.dat");
        http = std::make_unique<Platform::FakeHttp>([](std::function<void()>) {});
        world.Address("http://backend.test");
        GameCore::server().SetHttp(http.get());
        for (int i = 0; i < pending; ++i) {
            world.PostChange(i);
        }
        GameCore::server().FlushRequestFile();
    };
    RunInBatches(state, batch, rebuild, [&](int i) { world.PostChange(i); });
    GameCore::server().FlushRequestFile();
    world.engine.reset();
}
BENCHMARK(AppendAndPersist)
    ->Arg(0)
    ->Arg(10)
    ->Arg(1000)
    ->MinTime(0.2)
    ->Unit(benchmark::kMicrosecond);

void FileWrite(benchmark::State& state) {
    World world("write");
    Platform::FakeHttp http([](std::function<void()>) {});
    world.Address("http://backend.test");
    GameCore::server().SetHttp(&http);
    for (int i = 0; i < state.range(0); ++i) {
        world.PostChange(i);
    }
    for (auto _ : state) {
        GameCore::server().SavingRequests();
    }
    world.engine.reset();
}
BENCHMARK(FileWrite)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

struct ReferenceServer {
    explicit ReferenceServer(const std::filesystem::path& folder) {
        EncoreServer::ServerOptions options;
        // Created by this benchmark's own client, and HttpRoundTrip sends over the bare client:
        // both measure the queue and the transport, not credentials.
        options.auth = EncoreServer::AuthMode::Off;
        options.databasePath = (folder / "server.db").string();
        options.logLevel = EncoreServer::LogLevel::None;
        server = std::make_unique<EncoreServer::Server>(options);
        port = server->Start().port;
        httplib::Client client("127.0.0.1", port);
        RequestBody create{"u1", std::nullopt, kShortAnswer};
        client.Post("/create", create.ToText(), "application/json");
    }
    std::unique_ptr<EncoreServer::Server> server;
    int port = 0;
};

void ReportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) {
        return;
    }
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
}

void SmallUpdateRoundTrip(benchmark::State& state) {
    World world("roundtrip");
    ReferenceServer reference(world.folder);
    world.Address("http://127.0.0.1:" + std::to_string(reference.port));
    std::vector<double> micros;
    int value = 0;
    for (auto _ : state) {
        bool answered = false;
        const auto start = Clock::now();
        world.PostChange(++value, [&](const std::string&) { answered = true; });
        while (!answered) {
            world.engine->Step(0.0f);
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
    }
    ReportPercentiles(state, micros);
    world.engine.reset();
}
BENCHMARK(SmallUpdateRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The bare HTTP exchange of an update, with the client's posted work run on this thread.
class BareUpdate {
public:
    explicit BareUpdate(int port)
        : _http([this](std::function<void()> work) {
              std::lock_guard lock(_mutex);
              _posted.push_back(std::move(work));
          }) {
        _request.method = Platform::HttpMethod::Post;
        _request.url = "http://127.0.0.1:" + std::to_string(port) + "/update";
        _request.headers = {{"Content-type", "application/json"}};
    }

    // The time of one exchange setting the balance to `value`; none when it failed.
    std::optional<double> Send(int value) {
        RequestBody body{"u1", "{\"diamonds\":" + std::to_string(value) + "}", kShortAnswer};
        _request.body = body.ToText();
        const auto start = Clock::now();
        auto transfer = _http.Send(_request, {});
        while (!transfer->isDone()) {
            RunPosted();
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        return transfer->response().ok() ? std::optional<double>(took.count()) : std::nullopt;
    }

private:
    void RunPosted() {
        std::lock_guard lock(_mutex);
        for (auto& work : _posted) {
            work();
        }
        _posted.clear();
    }

    std::mutex _mutex;
    std::vector<std::function<void()>> _posted;
    Platform::CurlHttp _http;
    Platform::HttpRequest _request;
};

// The time of one queued update, from the post until its answer has been handled.
double QueuedUpdate(World& world, int value) {
    bool answered = false;
    const auto start = Clock::now();
    world.PostChange(value, [&](const std::string&) { answered = true; });
    while (!answered) {
        world.engine->Step(0.0f);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void QueuedAgainstBareUpdate(benchmark::State& state) {
    World world("against");
    ReferenceServer reference(world.folder);
    world.Address("http://127.0.0.1:" + std::to_string(reference.port));
    BareUpdate bare(reference.port);
    std::vector<double> queued;
    std::vector<double> alone;
    int value = 0;
    for (auto _ : state) {
        const double took = QueuedUpdate(world, ++value);
        const std::optional<double> bareTook = bare.Send(++value);
        if (!bareTook) {
            state.SkipWithError("the bare update failed");
            break;
        }
        state.SetIterationTime(took);
        queued.push_back(took * 1e6);
        alone.push_back(*bareTook * 1e6);
    }
    if (queued.empty()) {
        return;
    }
    std::sort(queued.begin(), queued.end());
    std::sort(alone.begin(), alone.end());
    const double queuedP50 = queued[queued.size() / 2];
    const double aloneP50 = alone[alone.size() / 2];
    state.counters["queued_p50_us"] = queuedP50;
    state.counters["http_p50_us"] = aloneP50;
    state.counters["ratio_p50"] = queuedP50 / aloneP50;
    world.engine.reset();
}
BENCHMARK(QueuedAgainstBareUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);

void HttpRoundTrip(benchmark::State& state) {
    World world("http");
    ReferenceServer reference(world.folder);
    std::vector<std::function<void()>> posted;
    std::mutex mutex;
    Platform::CurlHttp http([&](std::function<void()> work) {
        std::lock_guard lock(mutex);
        posted.push_back(std::move(work));
    });
    Platform::HttpRequest request;
    request.method = Platform::HttpMethod::Post;
    request.url = "http://127.0.0.1:" + std::to_string(reference.port) + "/update";
    request.headers = {{"Content-type", "application/json"}};
    std::vector<double> micros;
    int value = 0;
    for (auto _ : state) {
        RequestBody body{"u1", "{\"diamonds\":" + std::to_string(++value) + "}", kShortAnswer};
        request.body = body.ToText();
        const auto start = Clock::now();
        auto transfer = http.Send(request, {});
        while (!transfer->isDone()) {
            std::lock_guard lock(mutex);
            for (auto& work : posted) {
                work();
            }
            posted.clear();
        }
        const std::chrono::duration<double> took = Clock::now() - start;
        state.SetIterationTime(took.count());
        micros.push_back(took.count() * 1e6);
        if (!transfer->response().ok()) {
            state.SkipWithError(transfer->response().error.c_str());
            break;
        }
    }
    ReportPercentiles(state, micros);
}
BENCHMARK(HttpRoundTrip)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
