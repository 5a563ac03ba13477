// Main-thread cost of one analytics report (hub, event sender, one JSON line appended to its
// file), and the time from starting a remote-settings fetch to having them applied, against the
// reference server on loopback.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "analytics/AnalyticsManager.h"
#include "analytics/EventAnalyticsSender.h"
#include "analytics/ProductLogManager.h"
#include "backend/ConfigurationManager.h"
#include "core/base/GameCore.h"
#include "core/base/SingletonRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"
#include "server/Server.h"

namespace {

// A temporary data directory, a manual engine and no log output for one benchmark.
class World {
public:
    // The process id in the folder name keeps benchmark processes running at the same time apart,
    // and the removal before the creation clears anything an earlier process with the same id left
    // behind.
    World()
        : folder(std::filesystem::temp_directory_path() /
                 ("encore-bench-analytics-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Platform::DataDirectory::SetRoot(folder);
        Platform::LogSink::SetWriter([](std::string_view) {});
        Platform::AnalyticsLog::ResetShared();
        engine = std::make_unique<Engine::Engine>();
    }
    ~World() {
        // The engine and its components go first, while the singletons, the log and the data
        // directory are still in place; the folder is deleted last, once the data root no longer
        // points to it.
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::AnalyticsLog::ResetShared();
        Platform::LogSink::SetWriter({});
        Platform::DataDirectory::SetRoot({});
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<Engine::Engine> engine;
};

void BM_EpisodeReportToEventFile(benchmark::State& state) {
    World world;
    // A constant time source gives each report the same timestamp and keeps reading the system
    // clock out of the measured cost.
    GameCore::analytics().SetTimeSource([] { return 1767225600; });
    world.engine->CreateObject("Analytics").AddComponent<EventAnalyticsSender>();
    for (auto _ : state) {
        GameCore::analytics().Send_GameCurrencySpend(
            Currency::Gems, 15, GameCurrencySpendType::BuyChoice, 1, 4, "node-17");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EpisodeReportToEventFile);

void BM_ProductLogEntry(benchmark::State& state) {
    World world;
    auto& log = world.engine->CreateObject("GameManager").AddComponent<ProductLogManager>();
    log.Init("player-1", "0123456789abcdef0123456789abcdef");
    // Built once before the loop, so that constructing the JSON object is not timed with the log
    // call.
    const nlohmann::ordered_json parameters = {{"episode_number", 3}, {"season", 1}};
    for (auto _ : state) {
        log.Log("Episode completed", parameters);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProductLogEntry);

void BM_RemoteSettingsFetchOnLoopback(benchmark::State& state) {
    // Declared before the server because locals are destroyed in reverse order: the server is gone
    // before the folder holding its database is removed.
    World world;
    EncoreServer::ServerOptions options;
    options.databasePath = (world.folder / "documents.db").string();
    options.logLevel = EncoreServer::LogLevel::None;
    EncoreServer::Server server(options);
    if (!server.Start().Ok()) {
        state.SkipWithError("the reference server did not start");
        return;
    }
    Engine::Engine* engine = world.engine.get();
    // Work handed over by the HTTP client is queued on the engine and runs during a Step. The
    // lambda keeps a raw pointer, so the engine has to outlive the client.
    auto http = std::make_shared<Platform::CurlHttp>(
        [engine](std::function<void()> work) { engine->Post(std::move(work)); });
    ConfigurationManager& config = GameCore::config();
    config.SetRemoteConfig(std::make_unique<Platform::RemoteConfig>(
        http, server.BaseUrl(), world.folder / "remote_config.json"));
    // One registration, as one start-up makes; every fetch is then applied once.
    Platform::RemoteConfig& service = config.RemoteConfigService();
    service.AddFetchCompleted(
        [&config](const Platform::RemoteConfig::Response& r) { config.ApplyRemoteSettings(r); });
    service.SetCustomUserId("player-1");
    for (auto _ : state) {
        service.FetchConfigs({}, {});
        // Stepping by zero seconds lets the engine run posted work without advancing game time,
        // and the yield gives the client and server threads a chance to run between steps.
        while (service.IsFetching()) {
            engine->Step(0.0f);
            std::this_thread::yield();
        }
    }
    // The wait above ends whenever fetching stops, whatever the outcome, so the origin is checked
    // before the timings are accepted.
    if (service.origin() != Platform::RemoteConfig::ConfigOrigin::Remote) {
        state.SkipWithError("the fetch did not reach the server");
    }
    // Drops the service here, while the engine and server it works with still exist; the
    // configuration manager would otherwise hold it beyond this function's locals.
    config.SetRemoteConfig(nullptr);
}
BENCHMARK(BM_RemoteSettingsFetchOnLoopback)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
