// Loading one episode with its dependencies from the reference server on 127.0.0.1, through the
// game's own client, the bundle manager and the bundle cache. The episode needs "ui" (which needs
// "fonts") and the season's customisation art, and "girls dressing room" comes with every
// episode: five bundles, about 15 MB, mostly incompressible sprite bytes as in real art bundles.
//
// ColdEpisodeLoad: an empty cache, so the main manifest and all five bundles are downloaded,
// checked, written to the cache and opened. WarmEpisodeLoad: a new run (empty bundle table) with
// the cache filled, so only the manifests and size requests go over the network and the bundles
// are read from the cache. Both pump frames without waiting, from LoadEpisode to its callback.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "content/NewBundlesManager.h"
#include "core/base/GameCore.h"
#include "core/base/SingletonRegistry.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/bundles/BundleWriter.h"
#include "platform/engine/Engine.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"
#include "server/Server.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kEpisode = "episode 3_s3";

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random() & 0xFF);
    }
    return bytes;
}

// Serves the bundles of one episode and runs the game against them.
class EpisodeWorld {
public:
    EpisodeWorld()
        : _root(fs::temp_directory_path() / ("encore-bench-bundles-" + std::to_string(getpid()))) {
        fs::remove_all(_root);
        fs::create_directories(_root / "content");
        Platform::LogSink::SetWriter([](std::string_view) {});
        Publish("fonts", 4, 128 << 10, {});
        Publish("ui", 16, 128 << 10, {"fonts"});
        Publish("customization_s3", 32, 256 << 10, {});
        Publish("girls dressing room", 16, 256 << 10, {});
        Publish(kEpisode, 0, 0, {"ui", "customization_s3"});
        PublishMainManifest();

        EncoreServer::ServerOptions options;
        options.databasePath = (_root / "documents.db").string();
        options.contentFolder = (_root / "content").string();
        options.logLevel = EncoreServer::LogLevel::None;
        _server = std::make_unique<EncoreServer::Server>(options);
        _port = _server->Start().port;
    }
    ~EpisodeWorld() {
        StopGame();
        _server.reset();
        SingletonRegistry::DropAll();
        Platform::DataDirectory::SetRoot({});
        Platform::LogSink::SetWriter({});
        fs::remove_all(_root);
    }

    // A new run: fresh engine, request layer and bundle table; the cache is kept unless cleared.
    void StartGame(bool clearCache) {
        StopGame();
        if (clearCache) {
            fs::remove_all(_root / "data");
        }
        Platform::DataDirectory::SetRoot(_root / "data");
        _engine = std::make_unique<Engine::Engine>();
        Engine::Engine* engine = _engine.get();
        _http = std::make_unique<Platform::CurlHttp>(
            [engine](std::function<void()> work) { engine->Post(std::move(work)); });
        GameCore::server().SetHttp(_http.get());
        GameCore::config().BundlesUrl = "http://127.0.0.1:" + std::to_string(_port) + "/bundles/";
    }

    // Loads the episode and pumps frames until its callback; false when it did not finish.
    bool LoadEpisode() {
        bool done = false;
        GameCore::bundles().LoadEpisode(kEpisode, {}, [&] { done = true; });
        for (long frames = 0; !done && frames < 50'000'000; ++frames) {
            _engine->Step(Engine::Engine::kDefaultFrameTime);
        }
        return done && GameCore::bundles().Bundles.size() == 5;
    }

    size_t PublishedBytes() const { return _published; }

private:
    void StopGame() {
        _engine.reset();
        _http.reset();
    }

    void Publish(const std::string& name, int sprites, size_t spriteBytes,
                 const std::vector<std::string>& dependencies) {
        Content::BundleWriter writer(name);
        for (int i = 0; i < sprites; ++i) {
            writer.Add("Sprites/" + name + " " + std::to_string(i) + ".png",
                       Content::AssetKind::Sprite, RandomBytes(spriteBytes, uint32_t(i + 7)));
        }
        if (sprites == 0) {  // an episode: story builds, compressible JSON
            for (int build = 0; build < 4; ++build) {
                std::string json = "{\"nodes\":[";
                for (int node = 0; node < 2000; ++node) {
                    json += "{\"id\":" + std::to_string(node) +
                            ",\"kind\":\"DialogueNode\",\"text\":\"A line of dialogue\"},";
                }
                json += "{}]}";
                writer.Add("Builds/build " + std::to_string(build) + ".json",
                           Content::AssetKind::StoryBuild, json);
            }
        }
        const std::string bytes = writer.Write().bytes;
        Content::BundleManifest manifest = Content::BundleManifest::ForBundle(bytes);
        manifest.dependencies = dependencies;
        Write(name, bytes);
        Write(name + ".manifest", manifest.ToText());
        _listing.SetDependencies(name, dependencies);
        _published += bytes.size();
    }

    void PublishMainManifest() {
        Content::BundleWriter writer{std::string(Content::kMainManifestBundle)};
        writer.Add(std::string(Content::kDependencyManifestAsset),
                   Content::AssetKind::DependencyManifest, _listing.ToJson());
        const std::string bytes = writer.Write().bytes;
        Content::BundleManifest manifest = Content::BundleManifest::ForBundle(bytes);
        manifest.bundles = _listing;
        Write("Android", bytes);
        Write("Android.manifest", manifest.ToText());
    }

    void Write(const std::string& file, const std::string& bytes) {
        std::ofstream out(_root / "content" / file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    fs::path _root;
    Content::AssetBundleManifest _listing;
    size_t _published = 0;
    std::unique_ptr<EncoreServer::Server> _server;
    int _port = 0;
    std::unique_ptr<Engine::Engine> _engine;
    std::unique_ptr<Platform::CurlHttp> _http;
};

void ColdEpisodeLoad(benchmark::State& state) {
    EpisodeWorld world;
    for (auto _ : state) {
        state.PauseTiming();
        world.StartGame(true);
        state.ResumeTiming();
        if (!world.LoadEpisode()) {
            state.SkipWithError("the episode did not load");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.PublishedBytes()));
}
BENCHMARK(ColdEpisodeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void WarmEpisodeLoad(benchmark::State& state) {
    EpisodeWorld world;
    world.StartGame(true);
    if (!world.LoadEpisode()) {
        state.SkipWithError("the episode did not load");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        world.StartGame(false);
        state.ResumeTiming();
        if (!world.LoadEpisode()) {
            state.SkipWithError("the episode did not load");
            break;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(world.PublishedBytes()));
}
BENCHMARK(WarmEpisodeLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
