/*
 * Keeps channels and scheduled notifications in memory and mirrors them to one JSON file. The
 * constructor loads the file through Load and Parse, which takes over a whole sound document or
 * nothing; after that each change goes to the members first and then through Save, which writes
 * the complete state again. Delivery is not an event here: Status and Pending compare an entry's
 * fire time with the clock when asked, so entries whose time has passed stay until they are
 * cancelled. The counter for new ids is saved too, so an id does not come back after a restart.
 */
#include "platform/services/LocalNotifications.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/services/AtomicFile.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"

namespace Platform {

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// Drops what is finer than a millisecond, so a time read back from the file can be slightly
// earlier than the one scheduled.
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

// The int `object[key]` holds, when it is an integer that an int holds.
std::optional<int> IntMember(const nlohmann::json& object, const char* key) {
    if (!Is(object, key, Kind::Integer)) {
        return std::nullopt;
    }
    const nlohmann::json& value = object[key];
    // The parser keeps non-negative integers as unsigned. Reading those as such keeps a huge value
    // from turning negative, and the INT_MAX check keeps 4294967297 from being cut down to 1.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= INT_MAX ? std::optional<int>(int(number)) : std::nullopt;
    }
    const auto number = value.get<std::int64_t>();
    return number >= INT_MIN && number <= INT_MAX ? std::optional<int>(int(number)) : std::nullopt;
}

// The time `object[key]` gives in milliseconds since 1970, when the clock can hold it.
std::optional<TimePoint> TimeMember(const nlohmann::json& object, const char* key) {
    // The clock's largest time in whole milliseconds. With a nanosecond clock that is
    // 9223372036854; one more would overflow when FromMillis multiplies by 1000000.
    constexpr auto kLimit =
        std::chrono::duration_cast<std::chrono::milliseconds>(TimePoint::duration::max()).count();
    if (!Is(object, key, Kind::Integer)) {
        return std::nullopt;
    }
    const nlohmann::json& value = object[key];
    if (value.is_number_unsigned()) {
        const auto millis = value.get<std::uint64_t>();
        return millis <= std::uint64_t(kLimit) ? std::optional(FromMillis(int64_t(millis)))
                                               : std::nullopt;
    }
    const auto millis = value.get<std::int64_t>();
    return millis >= -kLimit && millis <= kLimit ? std::optional(FromMillis(millis)) : std::nullopt;
}

std::optional<NotificationChannel> ChannelOf(const nlohmann::json& c) {
    const std::optional<int> importance = IntMember(c, "importance");
    // These checks come before the brackets below, since reading an absent key of a const object
    // is undefined and converting the wrong kind to a string throws.
    if (!Is(c, "id", Kind::String) || !Is(c, "name", Kind::String) ||
        !Is(c, "description", Kind::String) || !importance) {
        return std::nullopt;
    }
    return NotificationChannel{c["id"], c["name"], c["description"], *importance};
}

// A notification of the file; its id is below INT_MAX, so that the next id is an int too.
std::optional<LocalNotifications::Entry> EntryOf(const nlohmann::json& n) {
    const std::optional<int> id = IntMember(n, "id");
    const std::optional<TimePoint> fireTime = TimeMember(n, "fireTimeMs");
    if (!id || *id == INT_MAX || !fireTime || !Is(n, "title", Kind::String) ||
        !Is(n, "text", Kind::String) || !Is(n, "channel", Kind::String)) {
        return std::nullopt;
    }
    return LocalNotifications::Entry{*id, {n["title"], n["text"], n["channel"], *fireTime}};
}

void LogProblem(const std::filesystem::path& file, const std::string& what) {
    LogSink::Write("[LocalNotifications] :: Load :: " + file.string() + ": " + what);
}

}  // namespace

// Load runs in the body, when all members have their starting values; if it takes nothing over,
// the schedule is empty and ids start at 1.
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

// Destroys the object, so references handed out by Shared() must not be used afterwards. There is
// no write here, as each change has already gone through Save.
void LocalNotifications::ResetShared() {
    SharedSlot().reset();
}

void LocalNotifications::SetClock(Clock clock) {
    // An empty function would make Now() throw, so it stands for the system clock.
    _clock = clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); });
}

// The id is the key: a known channel is replaced at its place in the list, a new one goes to the
// end.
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

// The id and the place in the list stay. The fire time is replaced as well, so a delivered
// notification given a time still to come counts as Scheduled again.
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
    // A changed size shows that the id was found; an unknown id costs no write.
    if (_entries.size() != before) {
        Save();
    }
}

// Channels and _nextId are kept: after ids 1 to 3 are cancelled, the next one is still 4.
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
            // A time equal to now is already Delivered; Pending uses the strict opposite, so the
            // two agree on that moment.
            return entry.notification.fireTime <= Now() ? NotificationStatus::Delivered
                                                        : NotificationStatus::Scheduled;
        }
    }
    return NotificationStatus::Unknown;
}

std::vector<LocalNotifications::Entry> LocalNotifications::Pending() const {
    std::vector<Entry> pending;
    // Read once, so that all entries are judged against the same moment.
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
    // Both lists are set to arrays before they are filled, since an empty one must still be
    // written as []: Parse refuses a document without the two arrays.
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
    // The folder may have been removed while running. Its own error is not looked at; a failed
    // Replace is logged, and the state in memory stays for the next change to write.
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
    // Numbers an int (or the clock) cannot hold make the file unreadable rather than wrap round.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    const std::optional<int> firstFreeId = IntMember(doc, "nextId");
    // INT_MAX is refused because Schedule adds one to the counter with each id it hands out.
    if (!firstFreeId || *firstFreeId == INT_MAX || !Is(doc, "channels", Kind::Array) ||
        !Is(doc, "notifications", Kind::Array)) {
        return false;
    }
    std::vector<NotificationChannel> channels;
    for (const auto& c : doc["channels"]) {
        std::optional<NotificationChannel> channel = ChannelOf(c);
        if (!channel) {
            return false;
        }
        channels.push_back(std::move(*channel));
    }
    std::vector<Entry> entries;
    int nextId = *firstFreeId;
    for (const auto& n : doc["notifications"]) {
        std::optional<Entry> entry = EntryOf(n);
        if (!entry) {
            return false;
        }
        entries.push_back(std::move(*entry));
        // Keeps the counter above each id in the file even when nextId lags behind: nextId 4 with
        // ids 2 and 7 gives 8. EntryOf has refused INT_MAX, so adding one cannot overflow.
        nextId = std::max(nextId, entries.back().id + 1);
    }
    _channels = std::move(channels);
    _entries = std::move(entries);
    _nextId = nextId;
    return true;
}

}  // namespace Platform
