// The player document's upload and account loading.
//
// Notify/N: what PlayerInfo::Notify costs the main thread after one change with N requests
// already pending, through the upload observer: the refill-due decision, serialising the changed
// value, building the body, queueing and handing the queue to the file writer. The transport
// holds every request; the queue is rebuilt (untimed) every 10 uploads (100 at N = 1,000).
// FirstLaunch: a new account loaded from the reference server on 127.0.0.1 over libcurl through
// the game's client that carries the account secrets (existence check, create, read, server time,
// then the upload after the load; the issued secret is written to its file), frames pumped with
// no wait until the queue is empty.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BatchedRuns.h"
#include "backend/AccountSecrets.h"
#include "backend/AuthorizingHttp.h"
#include "backend/ConfigurationManager.h"
#include "backend/GameData.h"
#include "backend/NewInternetManager.h"
#include "backend/ServerObserver.h"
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

std::filesystem::path FreshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("encore-bench-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class World {
public:
    explicit World(const std::string& name) : folder(FreshFolder(name)) {
        Platform::LogSink::SetWriter([](std::string_view) {});
        Platform::DataDirectory::SetRoot(folder);
        engine = std::make_unique<Engine::Engine>();
        GameCore::playerInfo().SetSeasons(GameData::Builtin().StorageSeasons());
    }
    ~World() {
        engine.reset();
        SingletonRegistry::DropAll();
        Platform::DataDirectory::SetRoot({});
        Platform::LogSink::SetWriter({});
        std::filesystem::remove_all(folder);
    }

    // A fresh engine and manager over `http`, the observer attached, and a clean document.
    void Restart(Platform::IHttp* http, const std::string& base) {
        engine.reset();
        engine = std::make_unique<Engine::Engine>();
        std::filesystem::remove(folder / "requests.dat");
        GameCore::config()._serverUrl = base;
        GameCore::server().InitServerRequestMap();
        if (http != nullptr) {
            GameCore::server().SetHttp(http);
        }
        PlayerInfo& info = GameCore::playerInfo();
        info.Detach(&observer);
        info.Attach(&observer);
        info.Storage = std::make_unique<NewStorage>(GameData::Builtin().StorageSeasons(),
                                                    [](int) { return 10; });
        info.Storage->id.SetValue(std::string("u1"));
        info.Storage->tickets.SetValue(5);
        info.Storage->gem_per_video_new.SetValue(1);
        info.SaveToJSON(true);
    }

    void ChangeAndNotify(int value) {
        GameCore::playerInfo().Storage->diamonds.SetValue(value);
        GameCore::playerInfo().Notify();
    }

    std::filesystem::path folder;
    std::unique_ptr<Engine::Engine> engine;
    Observer::ServerObserver observer;
};

void Notify(benchmark::State& state) {
    const int pending = static_cast<int>(state.range(0));
    const int batch = pending >= 1000 ? 100 : 10;
    World world("notify");
    std::unique_ptr<Platform::FakeHttp> http;
    auto rebuild = [&] {
        http = std::make_unique<Platform::FakeHttp>([](std::function<void()>) {});
        world.Restart(http.get(), "http://backend.test");
        for (int i = 0; i < pending; ++i) {
            world.ChangeAndNotify(i);
        }
        GameCore::server().FlushRequestFile();
    };
    RunInBatches(state, batch, rebuild, [&](int i) { world.ChangeAndNotify(i); });
    GameCore::server().FlushRequestFile();
    world.engine.reset();
}
BENCHMARK(Notify)->Arg(0)->Arg(10)->Arg(1000)->MinTime(0.2)->Unit(benchmark::kMicrosecond);

void FirstLaunch(benchmark::State& state) {
    World world("launch");
    EncoreServer::ServerOptions options;
    options.databasePath = (world.folder / "server.db").string();
    options.logLevel = EncoreServer::LogLevel::None;
    // Every iteration creates an account, all from one address.
    options.creationsPerMinute = 0;
    EncoreServer::Server server(options);
    if (!server.Start().Ok()) {
        state.SkipWithError("the reference server did not start");
        return;
    }
    const auto curl = std::make_shared<Platform::CurlHttp>([](std::function<void()> work) {
        if (Engine::Engine::HasCurrent()) {
            Engine::Engine::Current().Post(std::move(work));
        }
    });
    const std::filesystem::path secretsFile = world.folder / AccountSecrets::kFileName;
    std::unique_ptr<AuthorizingHttp> http;
    int account = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.engine.reset();  // the manager holding the last client goes first
        // One account's secret in the file, as on a player's device.
        std::filesystem::remove(secretsFile);
        http =
            std::make_unique<AuthorizingHttp>(curl, std::make_shared<AccountSecrets>(secretsFile));
        world.Restart(http.get(), server.BaseUrl());
        GameCore::playerInfo().Storage.reset();
        bool loaded = false;
        const std::string id = "bench-" + std::to_string(++account);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        GameCore::playerInfo().LoadNewUser(id, [&] { loaded = true; });
        while (!(loaded && GameCore::server().queueOfRequests.empty())) {
            world.engine->Step(Engine::Engine::kDefaultFrameTime);
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) {
                state.SkipWithError("no answer within 10 s");
                world.engine.reset();
                return;
            }
        }
    }
    world.engine.reset();
}
BENCHMARK(FirstLaunch)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
