// The data directory deleted while the game runs: each writer's next write makes the folder again
// and the file it reports as written is really there.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/AnalyticsLog.h"
#include "platform/services/BundleCache.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/FakeHttp.h"
#include "platform/services/InstallationId.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/LogSink.h"
#include "platform/services/Preferences.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;

class MissingDataDirectoryTest : public ::testing::Test {
protected:
    // The root is set before a test touches a shared object. The "data" folder does not exist yet,
    // so the first write has to make it too.
    MissingDataDirectoryTest() {
        DataDirectory::SetRoot(data);
        LogSink::SetWriter([](std::string_view) {});
    }
    // The shared objects outlive a test, so they are dropped here; otherwise the next one would
    // meet state tied to this folder.
    ~MissingDataDirectoryTest() override {
        Preferences::ResetShared();
        LocalNotifications::ResetShared();
        AnalyticsLog::ResetShared();
        DataDirectory::SetRoot({});
        LogSink::SetWriter({});
    }

    TestTempFolder temp{"encore-missing"};
    fs::path data = temp.path() / "data";
};

// A writer of the game: it writes once (`write`), the folder goes, it writes again.
struct Writer {
    const char* name;
    const char* file;             // what the write keeps, in the data directory
    std::function<bool()> write;  // false when the write reported a failure
};

// Posted work runs at once, so a fetch is finished when FetchConfigs returns and no engine frame
// is needed. Every request gets the same small configuration.
std::shared_ptr<RemoteConfig> ConfigAnswering(const fs::path& cache) {
    auto http = std::make_shared<FakeHttp>([](std::function<void()> work) { work(); });
    http->SetHandler([](const HttpRequest&) { return FakeHttp::Ok("{\"coins\":3}"); });
    return std::make_shared<RemoteConfig>(http, "http://127.0.0.1:1", cache);
}

TEST_F(MissingDataDirectoryTest, TheNextWriteMakesTheFolderAgainAndNothingIsClaimedThatIsNotThere) {
    const std::shared_ptr<RemoteConfig> config =
        ConfigAnswering(DataDirectory::Root() / "remote_config.json");
    const BundleCache cache;
    int value = 0;
    // The order matters for the second entry: it saves preferences that the first has already
    // stored, so Save must notice the missing file although no value has changed.
    const Writer writers[] = {
        {"preferences, changed", "preferences.json",
         [&] {
             // The value grows with each call, so every save has a real change to write.
             Preferences::Shared().SetInt("k", ++value);
             return Preferences::Shared().Save().ok;
         }},
        {"preferences, unchanged since the last save", "preferences.json",
         [] { return Preferences::Shared().Save().ok; }},
        {"notifications schedule", "notifications.json",
         [] {
             // No result is checked here, so this writer returns true and only the file on disk
             // decides.
             LocalNotifications::Shared().Schedule({"t", "x", "c", {}});
             return true;
         }},
        {"remote configuration cache", "remote_config.json",
         [&] {
             config->FetchConfigs({}, {});
             // The origin shows where the values came from; whether the cache was written is
             // settled by the file check below.
             return config->origin() == RemoteConfig::ConfigOrigin::Remote;
         }},
        {"analytics events", "analytics_events.jsonl",
         [] { return AnalyticsLog::Events().LogEvent("Episode_open").ok; }},
        {"product log", "product_log.jsonl",
         [] { return AnalyticsLog::ProductLog().LogEvent("Session start").ok; }},
        {"session record", InstallationId::kSessionFile,
         [] { return AnalyticsLog::BeginSession() > 0; }},
        {"bundle cache", "bundles",
         [&] { return cache.Store("http://x/b", Hash128::Compute("1"), "bytes").empty(); }},
    };
    for (const Writer& writer : writers) {
        SCOPED_TRACE(writer.name);
        // The first write has to succeed and leave its file, otherwise the deletion below would
        // prove nothing.
        ASSERT_TRUE(writer.write());
        ASSERT_TRUE(fs::exists(data / writer.file));
        // The objects stay alive while their folder goes, so anything they remember about it is
        // now out of date.
        fs::remove_all(data);

        // Kept apart from the file check: a writer could report success and leave nothing behind,
        // or write the file and report a failure.
        const bool reported = writer.write();
        EXPECT_TRUE(reported) << "the folder can be made again, so the write can succeed";
        EXPECT_TRUE(fs::exists(data / writer.file));
    }
}

}  // namespace
