// JSON-lines analytics files and the device's analytics session record.
#include "platform/services/AnalyticsLog.h"

#include <ctime>
#include <fstream>
#include <memory>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/services/DataDirectory.h"
#include "platform/services/InstallationId.h"
#include "platform/services/LogSink.h"

namespace Platform {

namespace {

// The slot holds a pointer rather than the log itself so that ResetShared can empty it and the
// next Events() call can build a new log.
std::unique_ptr<AnalyticsLog>& SharedEvents() {
    static std::unique_ptr<AnalyticsLog> log;
    return log;
}

std::unique_ptr<AnalyticsLog>& SharedProductLog() {
    static std::unique_ptr<AnalyticsLog> log;
    return log;
}

// "2026-01-01T10:00:00.000Z"
std::string UtcText(std::chrono::system_clock::time_point time) {
    // Seconds and milliseconds both come from this one count, so they cannot disagree:
    // 1767261600042 splits into 1767261600 and 42, giving "2026-01-01T10:00:00.042Z".
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900,
                       utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                       static_cast<int>(millis % 1000));
}

std::filesystem::path SessionFile() {
    return DataDirectory::Root() / InstallationId::kSessionFile;
}

// The session record, or an empty object when there is none or it does not read.
nlohmann::json ReadSession() {
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // record.
    std::error_code missing;
    if (!std::filesystem::exists(SessionFile(), missing)) {
        return nlohmann::json::object();
    }
    auto bytes = AtomicFile::ReadAll(SessionFile());
    if (!bytes) {
        return nlohmann::json::object();
    }
    // The last argument turns parse exceptions off. Broken text then gives a discarded value,
    // which is not an object, so it ends as an empty record just like a valid array or number
    // does.
    nlohmann::json parsed = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    return parsed.is_object() ? parsed : nlohmann::json::object();
}

void WriteSession(const nlohmann::json& session) {
    const std::string text = session.dump();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // A failure is logged and not passed on, so BeginSession still returns its new count while the
    // file keeps the old one.
    if (auto status = AtomicFile::Replace(SessionFile(), {bytes, text.size()}); !status.ok) {
        LogSink::Write("[AnalyticsLog] :: WriteSession :: " + status.error);
    }
}

// The record with its installation id, repaired from the other copy (or made) first.
nlohmann::json SessionWithId() {
    const std::string id = InstallationId::Load().id;
    nlohmann::json session = ReadSession();
    // Setting one key on the parsed record keeps its other members, so writing it back does not
    // lose session_count.
    session[InstallationId::kKey] = id;
    return session;
}

}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file)
    : _file(std::move(file)), _clock([] { return std::chrono::system_clock::now(); }) {}

AnalyticsLog& AnalyticsLog::Events() {
    auto& log = SharedEvents();
    if (!log) {
        // The path is fixed here. A later change of data directory has no effect on this log until
        // ResetShared drops it.
        log = std::make_unique<AnalyticsLog>(DataDirectory::Root() / "analytics_events.jsonl");
    }
    return *log;
}

AnalyticsLog& AnalyticsLog::ProductLog() {
    auto& log = SharedProductLog();
    if (!log) {
        log = std::make_unique<AnalyticsLog>(DataDirectory::Root() / "product_log.jsonl");
    }
    return *log;
}

void AnalyticsLog::ResetShared() {
    // References obtained earlier from Events() or ProductLog() dangle after this, and the user
    // id, user properties, API key and clock set on those logs go with them.
    SharedEvents().reset();
    SharedProductLog().reset();
}

FileStatus AnalyticsLog::SetUserProperty(std::string_view name, std::string_view value) {
    // Memory is updated before the file, so UserProperty returns the new value even when the
    // append fails.
    _userProperties.insert_or_assign(std::string(name), std::string(value));
    nlohmann::ordered_json entry;
    entry["user_property"] = {{"name", name}, {"value", value}};
    return Append(std::move(entry));
}

std::string AnalyticsLog::UserProperty(std::string_view name) const {
    // The map's transparent comparator allows the lookup without building a string. A property
    // that was not set and one set to "" both come back as an empty string.
    auto it = _userProperties.find(name);
    return it == _userProperties.end() ? std::string() : it->second;
}

FileStatus AnalyticsLog::LogEvent(std::string_view name) {
    return LogEvent(name, nlohmann::ordered_json::object());
}

FileStatus AnalyticsLog::LogEvent(std::string_view name, const nlohmann::ordered_json& parameters) {
    nlohmann::ordered_json entry;
    entry["event"] = name;
    // A null argument is written as {}, so "parameters" is not null in the file.
    entry["parameters"] = parameters.is_null() ? nlohmann::ordered_json::object() : parameters;
    return Append(std::move(entry));
}

FileStatus AnalyticsLog::LogRevenue(std::string_view productId, double price,
                                    std::string_view receipt, std::string_view signature,
                                    int quantity) {
    nlohmann::ordered_json entry;
    entry["revenue"] = {{"product_id", productId},
                        {"price", price},
                        {"quantity", quantity},
                        {"receipt", receipt},
                        {"signature", signature}};
    return Append(std::move(entry));
}

FileStatus AnalyticsLog::Append(nlohmann::ordered_json entry) {
    nlohmann::ordered_json line;
    // The ordered JSON type keeps insertion order, which puts the time and user id at the front of
    // the line.
    line["time"] = UtcText(Now());
    line["user_id"] = _userId;
    // The mark is written just for the unstarted state; a line without "started" was logged after
    // Start received a non-empty key.
    if (!Started()) {
        line["started"] = false;
    }
    // Event parameters stay nested under their own key, so a parameter named "time" cannot
    // overwrite the stamp.
    for (auto& [key, value] : entry.items()) {
        line[key] = std::move(value);
    }
    // Invalid UTF-8 from a caller is replaced rather than thrown.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (_logging) {
        LogSink::Write("[AnalyticsLog] :: " + text);
    }
    std::error_code ec;  // the data directory may have been removed since the start
    std::filesystem::create_directories(_file.parent_path(), ec);
    std::ofstream out(_file, std::ios::app | std::ios::binary);
    out << text << '\n';
    // Flushing before the test brings out write errors that would otherwise surface in the
    // destructor, where nobody sees them. A failed open is caught by the same test.
    out.flush();
    if (!out) {
        auto failure = FileStatus::Failure("cannot append to " + _file.string());
        LogSink::Write("[AnalyticsLog] :: Append :: " + failure.error);
        return failure;
    }
    return {};
}

std::vector<nlohmann::json> AnalyticsLog::Entries() const {
    std::vector<nlohmann::json> entries;
    std::ifstream in(_file, std::ios::binary);
    std::string line;
    // A missing file leaves the stream failed, so the loop does not run and the result is empty.
    // Lines that do not parse to an object are skipped, and reading goes on after them.
    while (std::getline(in, line)) {
        nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_object()) {
            entries.push_back(std::move(parsed));
        }
    }
    return entries;
}

std::string AnalyticsLog::InstallationId() {
    // The qualifier is needed because, inside this class, the plain name means this method and not
    // the class.
    return Platform::InstallationId::Load().id;
}

int AnalyticsLog::SessionCount() {
    const nlohmann::json session = ReadSession();
    auto it = session.find("session_count");
    // A missing count or one of another type, such as the string "3", reads as 0, so counting
    // starts again at 1.
    return it != session.end() && it->is_number_integer() ? it->get<int>() : 0;
}

int AnalyticsLog::BeginSession() {
    nlohmann::json session = SessionWithId();
    // The count comes from the file, not from memory, so it carries on across runs: a stored 4 is
    // written back and returned as 5.
    const int count = SessionCount() + 1;
    session["session_count"] = count;
    WriteSession(session);
    return count;
}

}  // namespace Platform
