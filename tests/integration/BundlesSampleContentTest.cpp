// The packed sample content, served by the reference server on 127.0.0.1 and fetched by the
// game's own client: every bundle downloads, opens and lists its assets, and every episode loads
// with all its dependencies, once over the network and once more from the bundle cache.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "backend/ConfigurationManager.h"
#include "backend/NewInternetManager.h"
#include "content/NewBundlesManager.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "platform/bundles/Bundle.h"
#include "platform/bundles/BundleManifest.h"
#include "platform/services/CurlHttp.h"
#include "server/ServerHarness.h"
#include "support/TestTempFolder.h"

#ifdef ENCORE_PACKED_CONTENT_DIR

namespace {

// Runs the game's bundle client against a server that lives as long as the fixture, while the
// engine and its HTTP client can be replaced mid-test. The constructor starts the server, records
// its address and calls StartGame, which wires a fresh engine to it. Tests take their bundle names
// from the packed folder, start a load, and step the engine until the completion callback sets a
// flag.
class BundlesSampleContentTest : public CoreFixture {
protected:
    BundlesSampleContentTest() {
        EncoreServer::ServerOptions options;
        options.databasePath = (folder / "documents.db").string();
        options.contentFolder = ENCORE_PACKED_CONTENT_DIR;
        options.logLevel = EncoreServer::LogLevel::None;
        server = std::make_unique<EncoreServer::Server>(options);
        const auto started = server->Start();
        EXPECT_TRUE(started.Ok()) << started.error;
        // The port is known only once Start has returned, and StartGame reads base, so this
        // assignment has to sit between the two.
        base = "http://127.0.0.1:" + std::to_string(started.port);
        StartGame();
    }
    ~BundlesSampleContentTest() override {
        engine.reset();
        http.reset();
        server.reset();
    }

    // A new run of the game over the same data directory and bundle cache.
    void StartGame() {
        // Resetting first destroys the old engine before the new one is constructed; assigning
        // over it would build the new one while the old still existed.
        engine.reset();
        http.reset();
        engine = std::make_unique<Engine::Engine>();
        Engine::Engine* current = engine.get();
        // The client posts its work to this particular engine through a raw pointer, so each new
        // engine needs a new client, and callbacks run only while that engine is stepped.
        http = std::make_unique<Platform::CurlHttp>(
            [current](std::function<void()> work) { current->Post(std::move(work)); });
        // SetHttp is given a raw pointer and the fixture keeps ownership, so it must be called
        // again whenever http is replaced.
        GameCore::server().SetHttp(http.get());
        GameCore::config().BundlesUrl = base + "/bundles/";
    }

    // Every packed bundle with a manifest beside it, but the main manifest bundle.
    static std::vector<std::string> PackedBundles() {
        // Directory iteration has no specified order; the set gives the tests a stable, sorted
        // list.
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ENCORE_PACKED_CONTENT_DIR)) {
            const std::string file = entry.path().filename().string();
            if (!file.ends_with(Content::kManifestSuffix)) {
                continue;
            }
            const std::string name = file.substr(0, file.size() - Content::kManifestSuffix.size());
            if (name != Content::kMainManifestBundle &&
                std::filesystem::exists(entry.path().parent_path() / name)) {
                names.insert(name);
            }
        }
        return {names.begin(), names.end()};
    }

    // The 30 second limit applies to each wait, not to the whole test.
    bool RunUntil(const std::function<bool()>& done) { return engine->RunUntil(done, 30.0); }

    // Must stay declared before folder, whose initializer calls temp.path().
    TestTempFolder temp{"encore-server"};  // the server's database
    std::filesystem::path folder = temp.path();
    std::unique_ptr<EncoreServer::Server> server;
    std::unique_ptr<Platform::CurlHttp> http;
    std::string base;
};

TEST_F(BundlesSampleContentTest, EveryPackedBundleDownloadsAndOpens) {
    const std::vector<std::string> names = PackedBundles();
    // Keeps the loop below from passing on an empty or nearly empty folder: at least 11 bundles
    // are required.
    ASSERT_GT(names.size(), 10u);
    for (const std::string& name : names) {
        bool loaded = false;
        GameCore::bundles().LoadDependencies(name, [&] { loaded = true; });
        ASSERT_TRUE(RunUntil([&] { return loaded; })) << name;
        const Content::Bundle* bundle = GameCore::bundles().FindBundle(name);
        ASSERT_NE(bundle, nullptr) << name;
        EXPECT_EQ(bundle->Name(), name);
        EXPECT_FALSE(bundle->AssetPaths().empty()) << name;
    }
    EXPECT_FALSE(Logged("Error request")) << "no request failed";
}

TEST_F(BundlesSampleContentTest, EveryEpisodeLoadsWithItsDependenciesThenFromTheCache) {
    std::vector<std::string> episodes;
    for (const std::string& name : PackedBundles()) {
        if (name.starts_with("episode ")) {
            episodes.push_back(name);
        }
    }
    ASSERT_GE(episodes.size(), 5u) << "three episodes of season 3 and two of season 1";
    // The first pass fills the cache and the second reads from it, so the order matters.
    for (const bool warm : {false, true}) {
        StartGame();
        // Cleared after the restart so that the check at the end of the pass sees only this pass's
        // requests.
        log.clear();
        for (const std::string& episode : episodes) {
            bool done = false;
            GameCore::bundles().LoadEpisode(episode, {}, [&] { done = true; });
            ASSERT_TRUE(RunUntil([&] { return done; })) << episode;
            // Fatal because the loop below dereferences the manifest.
            ASSERT_NE(GameCore::bundles().Manifest, nullptr);
            for (const std::string& dependency :
                 GameCore::bundles().Manifest->GetAllDependencies(episode)) {
                EXPECT_NE(GameCore::bundles().FindBundle(dependency), nullptr)
                    << episode << " needs " << dependency;
            }
            // Checked by name, so it must be loaded with every episode whether or not the manifest
            // lists it as a dependency.
            EXPECT_NE(GameCore::bundles().FindBundle("girls dressing room"), nullptr);
        }
        // With warm false a request line must be in the log; with warm true a single one fails the
        // test.
        EXPECT_EQ(Logged("] :: Request :: "), !warm)
            << (warm ? "a warm load downloads nothing" : "a cold load downloads");
    }
}

}  // namespace

#endif
