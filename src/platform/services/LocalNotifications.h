// The device's local notifications: channels, and notifications scheduled to fire at a wall-clock
// time. The schedule is kept in a file (written atomically after every change) so that it
// survives restarts, as the phone's own notification service keeps it. A notification whose time
// has come counts as delivered.
//
// The game reaches it through Shared() ("notifications.json" in the data directory); tests build
// their own over a temporary file and set the clock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // 4 is high
    bool operator==(const NotificationChannel&) const = default;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string channel;
    std::chrono::system_clock::time_point fireTime;
    bool operator==(const LocalNotification&) const = default;
};

// The numbers are those the phone's service reports.
enum class NotificationStatus { Unknown = 0, Scheduled = 1, Delivered = 2 };

class LocalNotifications {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The schedule kept in `file`, loaded now. A missing file is an empty schedule; an unreadable
    // one is logged, moved aside to "<file>.unreadable" (".unreadable.2", ... when taken) and
    // treated as empty.
    explicit LocalNotifications(std::filesystem::path file);

    static LocalNotifications& Shared();
    // Forgets the shared service; the next Shared() loads it again from the data directory.
    static void ResetShared();

    void RegisterChannel(const NotificationChannel& channel);
    const std::vector<NotificationChannel>& Channels() const { return _channels; }

    // Schedules `notification` and returns its id (ids start at 1 and are never reused).
    int Schedule(const LocalNotification& notification);
    // Replaces the content of a scheduled notification; unknown ids are ignored.
    void Update(int id, const LocalNotification& notification);
    void Cancel(int id);
    void CancelAll();
    NotificationStatus Status(int id) const;

    struct Entry {
        int id = 0;
        LocalNotification notification;
    };
    // Notifications not yet fired, in scheduling order.
    std::vector<Entry> Pending() const;

    // The wall clock; settable so that tests decide what "now" is.
    std::chrono::system_clock::time_point Now() const { return _clock(); }
    void SetClock(Clock clock);

private:
    void Load();
    // Takes over the schedule of `text`; false (and nothing changes) when it is not one.
    bool Parse(std::string_view text);
    void Save() const;
    Entry* FindEntry(int id);

    std::filesystem::path _file;
    std::vector<NotificationChannel> _channels;
    std::vector<Entry> _entries;  // scheduled, including those whose time has passed
    int _nextId = 1;
    Clock _clock;

    static std::unique_ptr<LocalNotifications>& SharedSlot();
};

}  // namespace Platform
