#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/services/AtomicFile.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"

namespace Platform {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

int64_t ToMillis(TimePoint time) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

TimePoint FromMillis(int64_t millis) {
    return TimePoint(
        std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(millis)));
}

enum class Kind { Integer, String, Array };

// True when `object` is an object whose member `key` is of that kind.
bool Is(const nlohmann::json& object, const char* key, Kind kind) {
    if (!object.is_object()) {
        return false;
    }
    auto it = object.find(key);
    if (it == object.end()) {
        return false;
    }
    switch (kind) {
        case Kind::Integer:
            return it->is_number_integer();
        case Kind::String:
            return it->is_string();
        case Kind::Array:
            return it->is_array();
    }
    return false;
}

void LogProblem(const std::filesystem::path& file, const std::string& what) {
    LogSink::Write("[LocalNotifications] :: Load :: " + file.string() + ": " + what);
}

}  // namespace

LocalNotifications::LocalNotifications(std::filesystem::path file)
    : _file(std::move(file)), _clock([] { return std::chrono::system_clock::now(); }) {
    Load();
}

std::unique_ptr<LocalNotifications>& LocalNotifications::SharedSlot() {
    static std::unique_ptr<LocalNotifications> shared;
    return shared;
}

LocalNotifications& LocalNotifications::Shared() {
    auto& slot = SharedSlot();
    if (!slot) {
        slot = std::make_unique<LocalNotifications>(DataDirectory::Root() / "notifications.json");
    }
    return *slot;
}

void LocalNotifications::ResetShared() {
    SharedSlot().reset();
}

void LocalNotifications::SetClock(Clock clock) {
    _clock = clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    auto same = std::find_if(_channels.begin(), _channels.end(),
                             [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (same != _channels.end()) {
        *same = channel;
    } else {
        _channels.push_back(channel);
    }
    Save();
}

int LocalNotifications::Schedule(const LocalNotification& notification) {
    const int id = _nextId++;
    _entries.push_back(Entry{id, notification});
    Save();
    return id;
}

void LocalNotifications::Update(int id, const LocalNotification& notification) {
    Entry* entry = FindEntry(id);
    if (entry == nullptr) {
        return;
    }
    entry->notification = notification;
    Save();
}

void LocalNotifications::Cancel(int id) {
    const size_t before = _entries.size();
    std::erase_if(_entries, [id](const Entry& e) { return e.id == id; });
    if (_entries.size() != before) {
        Save();
    }
}

void LocalNotifications::CancelAll() {
    if (_entries.empty()) {
        return;
    }
    _entries.clear();
    Save();
}

NotificationStatus LocalNotifications::Status(int id) const {
    for (const Entry& entry : _entries) {
        if (entry.id == id) {
            return entry.notification.fireTime <= Now() ? NotificationStatus::Delivered
                                                        : NotificationStatus::Scheduled;
        }
    }
    return NotificationStatus::Unknown;
}

std::vector<LocalNotifications::Entry> LocalNotifications::Pending() const {
    std::vector<Entry> pending;
    const TimePoint now = Now();
    for (const Entry& entry : _entries) {
        if (entry.notification.fireTime > now) {
            pending.push_back(entry);
        }
    }
    return pending;
}

LocalNotifications::Entry* LocalNotifications::FindEntry(int id) {
    for (Entry& entry : _entries) {
        if (entry.id == id) {
            return &entry;
        }
    }
    return nullptr;
}

void LocalNotifications::Save() const {
    nlohmann::json doc;
    doc["nextId"] = _nextId;
    doc["channels"] = nlohmann::json::array();
    for (const NotificationChannel& c : _channels) {
        doc["channels"].push_back({{"id", c.id},
                                   {"name", c.name},
                                   {"description", c.description},
                                   {"importance", c.importance}});
    }
    doc["notifications"] = nlohmann::json::array();
    for (const Entry& e : _entries) {
        doc["notifications"].push_back({{"id", e.id},
                                        {"title", e.notification.title},
                                        {"text", e.notification.text},
                                        {"channel", e.notification.channel},
                                        {"fireTimeMs", ToMillis(e.notification.fireTime)}});
    }
    const std::string text = doc.dump(1);
    std::error_code ignored;
    std::filesystem::create_directories(_file.parent_path(), ignored);
    FileStatus status = AtomicFile::Replace(
        _file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!status.ok) {
        LogSink::Write("[LocalNotifications] :: Save :: " + status.error);
    }
}

void LocalNotifications::Load() {
    std::error_code missing;
    if (!std::filesystem::exists(_file, missing)) {
        return;
    }
    std::string error;
    auto bytes = AtomicFile::ReadAll(_file, &error);
    if (!bytes) {
        LogProblem(_file, error);
        return;
    }
    if (!Parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
        LogProblem(_file, "not a notification schedule; moved aside and starting empty");
        AtomicFile::MoveAside(_file, ".unreadable");
    }
}

bool LocalNotifications::Parse(std::string_view text) {
    // Parsed without exceptions; every member is checked for its kind before it is used, and
    // nothing is taken over unless the whole file is sound.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !Is(doc, "nextId", Kind::Integer) ||
        !Is(doc, "channels", Kind::Array) || !Is(doc, "notifications", Kind::Array)) {
        return false;
    }
    std::vector<NotificationChannel> channels;
    for (const auto& c : doc["channels"]) {
        if (!Is(c, "id", Kind::String) || !Is(c, "name", Kind::String) ||
            !Is(c, "description", Kind::String) || !Is(c, "importance", Kind::Integer)) {
            return false;
        }
        channels.push_back({c["id"], c["name"], c["description"], c["importance"]});
    }
    std::vector<Entry> entries;
    int nextId = doc["nextId"].get<int>();
    for (const auto& n : doc["notifications"]) {
        if (!Is(n, "id", Kind::Integer) || !Is(n, "title", Kind::String) ||
            !Is(n, "text", Kind::String) || !Is(n, "channel", Kind::String) ||
            !Is(n, "fireTimeMs", Kind::Integer)) {
            return false;
        }
        entries.push_back(Entry{
            n["id"].get<int>(),
            {n["title"], n["text"], n["channel"], FromMillis(n["fireTimeMs"].get<int64_t>())}});
        nextId = std::max(nextId, entries.back().id + 1);
    }
    _channels = std::move(channels);
    _entries = std::move(entries);
    _nextId = nextId;
    return true;
}

}  // namespace Platform
