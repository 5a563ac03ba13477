// The local analytics services: the analytics event service and the product-analytics log share
// this writer, each with a file of its own in the data directory. Every event, user property and
// revenue record becomes one JSON object on one line, with its time stamp and the user id, so a
// person can read (and a test can check) exactly what was reported:
//
//   {"time":"2026-01-01T10:00:00.000Z","user_id":"u1","event":"Episode_open",
//    "parameters":{"season_number":1,"episode_number":2}}
//
// The analytics platform's session information lives here too: an anonymous installation id,
// made once and kept in the data directory, and the count of sessions started on this device.
//
// Main thread only. A failed write is returned and logged; it never stops the game.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/AtomicFile.h"

namespace Platform {

class AnalyticsLog {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Lines are appended to `file`; its folder is made when missing.
    explicit AnalyticsLog(std::filesystem::path file);

    // The analytics event service ("analytics_events.jsonl") and the product-analytics log
    // ("product_log.jsonl") in the data directory, made on first use.
    static AnalyticsLog& Events();
    static AnalyticsLog& ProductLog();
    // Forgets both; the next call makes them again in the current data directory (tests).
    static void ResetShared();

    // The product log is started with its API key; until then it still writes, marked unstarted.
    void Start(std::string apiKey) { _apiKey = std::move(apiKey); }
    bool Started() const { return !_apiKey.empty(); }
    // The service's own console logging: off writes the file only.
    void SetLogging(bool enabled) { _logging = enabled; }

    void SetUserId(std::string userId) { _userId = std::move(userId); }
    const std::string& UserId() const { return _userId; }
    FileStatus SetUserProperty(std::string_view name, std::string_view value);
    std::string UserProperty(std::string_view name) const;

    // An event without parameters writes an empty parameters object.
    FileStatus LogEvent(std::string_view name);
    FileStatus LogEvent(std::string_view name, const nlohmann::ordered_json& parameters);
    FileStatus LogRevenue(std::string_view productId, double price, std::string_view receipt,
                          std::string_view signature, int quantity = 1);

    // Every line of the file that reads as a JSON object, oldest first.
    std::vector<nlohmann::json> Entries() const;
    const std::filesystem::path& File() const { return _file; }

    // Wall-clock time of the stamps; settable so tests decide what "now" is.
    void SetClock(Clock clock) { _clock = std::move(clock); }
    std::chrono::system_clock::time_point Now() const { return _clock(); }

    // The anonymous installation id (32 hexadecimal digits), made on first use and kept in the
    // data directory (see InstallationId).
    static std::string InstallationId();
    // Sessions started on this device so far; BeginSession counts one more and returns the count.
    static int SessionCount();
    static int BeginSession();

private:
    FileStatus Append(nlohmann::ordered_json entry);

    std::filesystem::path _file;
    std::string _apiKey;
    std::string _userId;
    std::map<std::string, std::string, std::less<>> _userProperties;
    bool _logging = true;
    Clock _clock;
};

}  // namespace Platform
