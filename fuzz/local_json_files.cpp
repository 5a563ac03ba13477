// Feeds arbitrary bytes, as the content of one of the game's own JSON files in the data directory,
// to the reader of that file; the first byte picks which: the cached remote configuration, the
// preferences, the notification schedule, or a copy of the guest id. A damaged file must never
// crash the game or lose what a sound one holds: whatever is read writes back and reads again as
// the same, and the guest id is always one the backend takes.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/FakeHttp.h"
#include "platform/services/InstallationId.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/LogSink.h"
#include "platform/services/Preferences.h"
#include "platform/services/RemoteConfig.h"
#include "support/TestTempFolder.h"

namespace {

namespace fs = std::filesystem;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The data directory of the inputs, inside a folder removed when the process ends.
const fs::path& Data() {
    static TestTempFolder root{"encore-fuzz-files"};
    static const fs::path data = root.path() / "data";
    return data;
}

// Empties the data directory for the next input.
void Clear() {
    std::error_code ec;
    fs::remove_all(Data(), ec);
    fs::create_directories(Data(), ec);
}

fs::path WriteFile(const char* name, std::string_view bytes) {
    const fs::path file = Data() / name;
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return file;
}

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// GetInt's answer, worked out apart: integral numbers within 32 bits, else the fallback.
int ExpectedInt(const nlohmann::json& value, int fallback) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= INT32_MAX ? static_cast<int>(number) : fallback;
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        return number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : fallback;
    }
    return fallback;
}

// The cache is read when a fetch fails: it gives the values exactly when it is a JSON object.
void RemoteConfigCache(std::string_view bytes) {
    const fs::path file = WriteFile("remote_config.json", bytes);
    auto http = std::make_shared<Platform::FakeHttp>([](std::function<void()> work) { work(); });
    http->SetHandler([](const Platform::HttpRequest&) {
        return Platform::FakeHttp::Error(Platform::HttpResult::ConnectionError);
    });
    Platform::RemoteConfig config(http, "http://127.0.0.1:1", file);
    config.FetchConfigs({}, {});
    const nlohmann::json parsed = nlohmann::json::parse(bytes, nullptr, false);
    using Origin = Platform::RemoteConfig::ConfigOrigin;
    Require(config.origin() == (parsed.is_object() ? Origin::Cached : Origin::Default));
    int checked = 0;
    for (const auto& [key, value] : config.values().items()) {
        if (++checked > 16) {
            break;
        }
        Require(config.GetInt(key, 7) == ExpectedInt(value, 7));
        (void)config.GetString(key);
        (void)config.GetJson(key);
    }
}

// What a store holds, as its saved text.
std::string SavedText(Platform::Preferences& prefs) {
    prefs.SetString("fuzz-marker", "x");  // makes the store dirty, so that it writes
    Require(prefs.Save().ok);
    return Content(prefs.File());
}

// Every integer entry of a readable file is read as it was written, or skipped when no int can
// hold it; never as another number.
void CheckIntegers(std::string_view bytes, const Platform::Preferences& prefs) {
    const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
    if (!document.is_object()) {
        return;
    }
    for (const auto& [key, entry] : document.items()) {
        if (!entry.is_object() || entry.size() != 1 || !entry.contains("int") ||
            !entry["int"].is_number_integer()) {
            continue;
        }
        const int expected = ExpectedInt(entry["int"], -7);
        Require(expected == -7 ? prefs.GetInt(key, -7) == -7 : prefs.GetInt(key) == expected);
    }
}

void Preferences(std::string_view bytes) {
    const fs::path file = WriteFile("preferences.json", bytes);
    Platform::Preferences first(file);
    CheckIntegers(bytes, first);
    const std::string saved = SavedText(first);
    Platform::Preferences second(file);
    Require(SavedText(second) == saved);
}

// The schedule as its saved text: scheduling one more writes it.
std::string ScheduleText(Platform::LocalNotifications& schedule, const fs::path& file) {
    schedule.Schedule({"t", "x", "c", std::chrono::system_clock::time_point{}});
    return Content(file);
}

// The members the schedule keeps of a notification.
nlohmann::json Kept(const nlohmann::json& notification) {
    nlohmann::json kept;
    for (const char* member : {"id", "title", "text", "channel", "fireTimeMs"}) {
        kept[member] = notification[member];
    }
    return kept;
}

// A schedule that was read (not set aside) keeps its notifications exactly as they were.
void CheckKept(std::string_view bytes, const fs::path& file, const std::string& saved) {
    if (fs::exists(file.string() + ".unreadable")) {
        return;
    }
    const auto input = nlohmann::json::parse(bytes, nullptr, false)["notifications"];
    const auto written = nlohmann::json::parse(saved, nullptr, false)["notifications"];
    Require(written.size() == input.size() + 1);
    for (std::size_t i = 0; i < input.size(); ++i) {
        Require(Kept(written[i]) == Kept(input[i]));
    }
    for (std::size_t i = 0; i < written.size(); ++i) {
        Require(written[i]["id"] != written.back()["id"] || i + 1 == written.size());
    }
}

void NotificationSchedule(std::string_view bytes) {
    const fs::path file = WriteFile("notifications.json", bytes);
    Platform::LocalNotifications first(file);
    const std::string saved = ScheduleText(first, file);
    CheckKept(bytes, file, saved);
    Platform::LocalNotifications second(file);
    const auto savedAgain = nlohmann::json::parse(ScheduleText(second, file), nullptr, false);
    // The second schedule holds one more notification than the first wrote; all else is equal.
    auto expected = nlohmann::json::parse(saved, nullptr, false);
    Require(expected.is_object() && savedAgain.is_object());
    Require(savedAgain["channels"] == expected["channels"]);
    auto notifications = savedAgain["notifications"];
    Require(notifications.is_array() && !notifications.empty());
    notifications.erase(notifications.size() - 1);
    Require(notifications == expected["notifications"]);
}

void GuestId(std::string_view bytes) {
    if (auto id = Platform::InstallationId::Parse(bytes)) {
        Require(Platform::InstallationId::IsValid(*id));
    }
    WriteFile(Platform::InstallationId::kSessionFile, bytes);
    const fs::path copy = WriteFile(Platform::InstallationId::kCopyFile, bytes);
    const Platform::InstallationIdRead read = Platform::InstallationId::Load(Data());
    Require(Platform::InstallationId::IsValid(read.id));
    Require(Platform::InstallationId::Parse(Content(copy)) == read.id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Platform::LogSink::SetWriter([](std::string_view) {});
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    Clear();
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0:
            RemoteConfigCache(bytes);
            break;
        case 1:
            Preferences(bytes);
            break;
        case 2:
            NotificationSchedule(bytes);
            break;
        default:
            GuestId(bytes);
            break;
    }
    return 0;
}
