// Numbers in local files and remote settings that no int (or no clock) can hold are never read as
// another number: a setting gives the caller's default, a preference is skipped, a notification
// schedule is set aside as unreadable.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/FakeHttp.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/LogSink.h"
#include "platform/services/Preferences.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

// The log writer is process-wide, so the fixture swallows lines for the length of one test and
// hands back an empty writer at the end; without that, later tests in the same program would stay
// silent.
class OutOfRangeNumbersTest : public ::testing::Test {
protected:
    OutOfRangeNumbersTest() {
        Platform::LogSink::SetWriter([](std::string_view) {});
    }
    ~OutOfRangeNumbersTest() override { Platform::LogSink::SetWriter({}); }

    TestTempFolder folder;
};

// This value doubles as the mark for "not readable" in the table below, so no row may expect a
// real 7: the preference test takes c.read != kFallback to mean that the key exists.
constexpr int kFallback = 7;

// The rows stand on both sides of each limit of a 32-bit int: 2147483647 is read, 2147483648 is
// not. Plain narrowing would turn 18446744073709551615 into -1 and 2147483648 into INT_MIN, which
// are the wrong answers these rows would catch.
const struct {
    const char* number;
    int read;  // kFallback: none
} kIntegers[] = {
    {"18446744073709551615", kFallback},
    {"9223372036854775808", kFallback},
    {"2147483648", kFallback},
    {"-2147483649", kFallback},
    {"2147483647", INT_MAX},
    {"-2147483648", INT_MIN},
    {"12", 12},
};

TEST_F(OutOfRangeNumbersTest, ARemoteSettingNoIntCanHoldGivesTheDefault) {
    for (const auto& c : kIntegers) {
        SCOPED_TRACE(c.number);
        const std::string body = std::string("{\"a\":") + c.number + "}";
        // The executor runs each piece of work at once on the calling thread, so the answer has
        // arrived when FetchConfigs returns and nothing has to be waited for.
        auto http = std::make_shared<Platform::FakeHttp>([](std::function<void()> w) { w(); });
        http->SetHandler(
            [&](const Platform::HttpRequest&) { return Platform::FakeHttp::Ok(body); });
        Platform::RemoteConfig config(http, "http://127.0.0.1:1", folder.path() / "config.json");
        config.FetchConfigs({}, {});
        // Without this check the kFallback rows could pass on a fetch that failed, because a
        // config lacking the key gives the default too.
        ASSERT_EQ(config.origin(), Platform::RemoteConfig::ConfigOrigin::Remote);
        EXPECT_EQ(config.GetInt("a", kFallback), c.read);
    }
}

TEST_F(OutOfRangeNumbersTest, APreferenceNoIntCanHoldIsSkipped) {
    const fs::path file = folder.path() / "preferences.json";
    for (const auto& c : kIntegers) {
        SCOPED_TRACE(c.number);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Preferences reads it. Key "b" shows that a number out of range costs only its own entry.
        std::ofstream(file) << "{\"a\":{\"int\":" << c.number << "},\"b\":{\"int\":1}}";
        const Platform::Preferences prefs(file);
        EXPECT_EQ(prefs.HasKey("a"), c.read != kFallback);
        EXPECT_EQ(prefs.GetInt("a", kFallback), c.read);
        EXPECT_EQ(prefs.GetInt("b"), 1);
    }
}

TEST_F(OutOfRangeNumbersTest, AScheduleWithNumbersNoIntOrClockCanHoldIsSetAside) {
    // Id 2147483647 fits an int but leaves no int above it for a next id, and the row expects it
    // to be refused. The two extreme times fit 64 bits as milliseconds, yet overflow once
    // converted to a finer 64-bit clock tick.
    const struct {
        const char* name;
        const char* nextId;
        const char* id;
        const char* fireTimeMs;
        bool readable;
    } cases[] = {
        {"sound", "3", "2", "1767225600000", true},
        {"an id past int", "3", "2147483648", "1767225600000", false},
        {"the last id an int holds", "3", "2147483647", "1767225600000", false},
        {"a next id past int", "4294967296", "2", "1767225600000", false},
        {"the last next id an int holds", "2147483647", "2", "1767225600000", false},
        {"a time past the clock", "3", "2", "9223372036854775807", false},
        {"a time before the clock", "3", "2", "-9223372036854775807", false},
    };
    const fs::path file = folder.path() / "notifications.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file set aside by the previous case must go first, or the exists check below would
        // answer for that case.
        fs::remove(file.string() + ".unreadable");
        std::ofstream(file) << "{\"nextId\":" << c.nextId
                            << ",\"channels\":[],\"notifications\":[{\"id\":" << c.id
                            << ",\"title\":\"t\",\"text\":\"x\",\"channel\":\"c\",\"fireTimeMs\":"
                            << c.fireTimeMs << "}]}";
        Platform::LocalNotifications schedule(file);
        // A clock fixed at the epoch keeps the readable fire time in the future on whatever day
        // the test runs.
        schedule.SetClock([] { return std::chrono::system_clock::time_point{}; });
        EXPECT_EQ(schedule.Pending().size(), c.readable ? 1u : 0u);
        EXPECT_EQ(fs::exists(file.string() + ".unreadable"), !c.readable);
    }
}

}  // namespace
