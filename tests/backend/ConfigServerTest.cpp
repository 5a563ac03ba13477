// Remote settings from the reference server, in-process on 127.0.0.1, over the real HTTP client.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "backend/ConfigurationManager.h"
#include "core/CoreFixture.h"
#include "core/base/GameCore.h"
#include "platform/services/CurlHttp.h"
#include "server/ServerHarness.h"

namespace {

using Origin = Platform::RemoteConfig::ConfigOrigin;

// A fetch runs on the real client, whose completions are posted to the engine and so take effect
// while frames run. The tests therefore start a fetch, run frames, and then read the fields of the
// manager.
class ConfigServerTest : public CoreFixture {
protected:
    ConfigServerTest() {
        http = std::make_shared<Platform::CurlHttp>(
            [this](std::function<void()> work) { engine->Post(std::move(work)); });
        config = &GameCore::config();
        config->SetRemoteConfig(std::make_unique<Platform::RemoteConfig>(
            http, server.server->BaseUrl(), dataDir / "remote_config.json"));
    }
    // The manager comes from GameCore and is not owned here, so its service, built on http and the
    // server's address, is taken out before those members are destroyed.
    ~ConfigServerTest() override { config->SetRemoteConfig(nullptr); }

    // Fetches for `userId` and runs frames until the fetch has been handled (10 s at most).
    bool Fetch(const std::string& userId) {
        int handled = 0;
        config->InitConfigManager(userId);
        config->_action.push_back([&] { ++handled; });
        // Real network traffic takes an unknown number of frames, so the wait is for the fetch to
        // end, not for a fixed count. Success is not implied: callers check origin() to learn how
        // it ended.
        engine->RunUntil([this] { return !config->RemoteConfigService().IsFetching(); }, 10.0);
        engine->RunFrames(1);
        // The step refers to the local counter, so one still registered after the return would
        // write through a dangling reference on a later fetch.
        config->_action.clear();
        return !config->RemoteConfigService().IsFetching();
    }

    ServerTests::ServerHarness server;
    std::shared_ptr<Platform::CurlHttp> http;
    ConfigurationManager* config = nullptr;
};

TEST_F(ConfigServerTest, SettingsPointTheGameAtTheServerAndSurviveItsOutage) {
    ASSERT_TRUE(Fetch("player-7"));
    ASSERT_EQ(config->RemoteConfigService().origin(), Origin::Remote);
    const std::string base = server.server->BaseUrl();
    EXPECT_EQ(config->_serverUrl, base);
    EXPECT_EQ(config->Read(), base + "/read");
    EXPECT_EQ(config->BundlesUrl, base + "/bundles/");
    EXPECT_EQ(config->episodes_count, 10);
    EXPECT_EQ(config->crc, 0u);
    EXPECT_EQ(config->RemoteJson("Sorry"), "{}");

    server.server->Stop();
    // The server's answer had set 10, so 42 is a marker: it survives only if the cached settings
    // are not written to the fields again.
    config->episodes_count = 42;
    ASSERT_TRUE(Fetch("player-7"));
    EXPECT_EQ(config->RemoteConfigService().origin(), Origin::Cached);
    EXPECT_EQ(config->RemoteConfigService().GetString("serverUrl"), base);
    EXPECT_EQ(config->episodes_count, 42) << "a cached answer changes nothing";
}

TEST_F(ConfigServerTest, RejectedUserIdIsAFailedFetch) {
    // True here means that the fetch ended, not that it was accepted. No earlier fetch in the test
    // left an answer to fall back on, so the origin is Default rather than Cached.
    ASSERT_TRUE(Fetch("not allowed!"));
    EXPECT_EQ(config->RemoteConfigService().origin(), Origin::Default);
    EXPECT_EQ(config->_serverUrl, "");
}

}  // namespace
