// The product-analytics log and the JSON-lines files under it: what a line holds, the first-launch
// record, and the device's session information.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "analytics/AnalyticsFixture.h"
#include "analytics/ProductLogManager.h"
#include "data/PreferenceKeys.h"
#include "platform/services/Preferences.h"

namespace {

using nlohmann::json;

// Writes product events through a ProductLogManager component and reads the stored lines back as
// JSON. The constructor adds the component to an object in the fixture's engine and pins the log's
// clock, so whole entries can be compared, time included. The log itself is reached through static
// functions, which is why Entries() needs no handle from the component. The session tests bypass
// the component and call AnalyticsLog directly, one of them overwriting the session file between
// calls.
class ProductLogTest : public AnalyticsFixture {
protected:
    ProductLogTest() {
        product = &engine->CreateObject("GameManager").AddComponent<ProductLogManager>();
        Platform::AnalyticsLog::ProductLog().SetClock([] {
            // The extra 250 ms must show up as ".250Z" in an entry's time, so a log that dropped
            // the fraction would fail.
            return std::chrono::system_clock::from_time_t(kTime) + std::chrono::milliseconds(250);
        });
    }
    std::vector<json> Entries() const { return Platform::AnalyticsLog::ProductLog().Entries(); }

    ProductLogManager* product = nullptr;
};

TEST_F(ProductLogTest, EntriesCarryTheirNameParametersUserAndTime) {
    product->Init("player-1", "0123456789abcdef0123456789abcdef");
    product->Log("Session start");
    // The key "episode_number " ends in a space and is expected back with it: parameter names are
    // stored as given, not trimmed.
    product->Log("Premium choice", {{"episode_number ", 3}, {"season", 1}, {"node", "n-9"}});
    product->LogRevenue("gems_pack_1", 4.99, "receipt-text", "signature-text");

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    // The whole object is compared, so after Init an entry must not carry a "started" member, and
    // an event without parameters still has an empty object.
    EXPECT_EQ(entries[0], json({{"time", "2026-01-01T00:00:00.250Z"},
                                {"user_id", "player-1"},
                                {"event", "Session start"},
                                {"parameters", json::object()}}));
    EXPECT_EQ(entries[1]["parameters"],
              json({{"episode_number ", 3}, {"season", 1}, {"node", "n-9"}}));
    EXPECT_EQ(entries[2]["revenue"], json({{"product_id", "gems_pack_1"},
                                           {"price", 4.99},
                                           {"quantity", 1},
                                           {"receipt", "receipt-text"},
                                           {"signature", "signature-text"}}));
    EXPECT_FALSE(Logged("[AnalyticsLog] ::")) << "Init switches the service's own logging off";
}

TEST_F(ProductLogTest, EntriesBeforeInitAreMarkedUnstarted) {
    product->Log("Episode open");
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0]["started"], false);
}

TEST_F(ProductLogTest, FirstLaunchIsRecordedOnceAndSurvivesARestart) {
    product->SetStartDate();
    product->SetStartDate();

    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0]["event"], "Launch first time");
    Platform::Preferences::ResetShared();  // the next run reads the file
    EXPECT_TRUE(PreferenceKeys::IsFirstLaunchRecorded(Platform::Preferences::Shared()));
    product->SetStartDate();
    EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(ProductLogTest, TornOrForeignLinesAreSkippedWhenReading) {
    product->Log("Episode open");
    {
        // Append mode keeps the first entry. The torn text lacks its closing quote and brace but
        // ends in a newline, so the next entry begins on a line of its own.
        std::ofstream out(Platform::AnalyticsLog::ProductLog().File(), std::ios::app);
        out << "{\"time\":\"2026-01-01T00:00:00.000Z\",\"event\":\"Episo\n";  // a crash mid-line
    }
    // The byte 0xff never occurs in valid UTF-8, and nlohmann's dump() throws on it by default;
    // the entry must be written all the same.
    product->Log("Name entered", {{"season", std::string("bad \xff byte")}});

    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1]["event"], "Name entered");
}

TEST_F(ProductLogTest, InstallationIdIsMadeOnceAndSessionsAreCounted) {
    const std::string id = Platform::AnalyticsLog::InstallationId();
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
    EXPECT_EQ(Platform::AnalyticsLog::SessionCount(), 0);
    EXPECT_EQ(Platform::AnalyticsLog::BeginSession(), 1);
    EXPECT_EQ(Platform::AnalyticsLog::BeginSession(), 2);
    EXPECT_EQ(Platform::AnalyticsLog::SessionCount(), 2);
    EXPECT_EQ(Platform::AnalyticsLog::InstallationId(), id);
}

TEST_F(ProductLogTest, ADamagedSessionRecordKeepsTheInstallationIdAndCountsSessionsAfresh) {
    const std::string id = Platform::AnalyticsLog::InstallationId();
    Platform::AnalyticsLog::BeginSession();
    // Cut-off JSON, an empty file, and valid JSON with a count but no id. In the last case the 2
    // must not be continued: the next session is 1 again.
    for (const char* text : {"{not json", "", "{\"session_count\":2}"}) {
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before the next call reads it.
        std::ofstream(dataDir / "analytics_session.json") << text;
        EXPECT_EQ(Platform::AnalyticsLog::InstallationId(), id) << text;
        EXPECT_EQ(Platform::AnalyticsLog::BeginSession(), 1) << text;
    }
    EXPECT_TRUE(std::filesystem::exists(dataDir / "analytics_session.json.damaged"));
}

}  // namespace
