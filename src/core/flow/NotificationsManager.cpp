/*
 * Schedules and cancels the player's local reminders and stores the on/off choice in the
 * preferences. CreateNotifChannel rebuilds the set: it registers the channel, cancels what is
 * there, then turns the configuration's entries into fire times and texts. Those and the tickets
 * reminder all go out through SendNotification. Starting the game or returning to it cancels
 * everything, so reminders are meant for the time the player is away.
 */
#include "core/flow/NotificationsManager.h"

#include <nlohmann/json.hpp>

#include "backend/ConfigurationManager.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "platform/engine/GameObject.h"
#include "platform/services/LocalNotifications.h"
#include "platform/services/Preferences.h"

namespace {
constexpr const char* kChannel = "notif1";
constexpr const char* kNotifOn = "notifOn";

Platform::LocalNotifications& Service() {
    return Platform::LocalNotifications::Shared();
}

// entry[a][b] as text, or empty when absent or not a text.
std::string TextAt(const nlohmann::json& entry, const char* a, const char* b) {
    // The checks come before entry[a] because reading a missing key of a const json object is
    // undefined. With {"en": {"top": "Hi"}}, the keys "en" and "top" give "Hi"; if "top" were 5,
    // the result would be empty.
    if (!entry.is_object() || !entry.contains(a) || !entry[a].is_object()) {
        return {};
    }
    const nlohmann::json& inner = entry[a];
    auto it = inner.find(b);
    return it != inner.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

bool NotificationsManager::IsNotifOn() const {
    const Platform::Preferences& prefs = Platform::Preferences::Shared();
    // A player who has never chosen has no key and counts as on. Once a value is stored, only 1
    // means on.
    return !prefs.HasKey(kNotifOn) || prefs.GetInt(kNotifOn) == 1;
}

void NotificationsManager::SetIsNotifOn(bool value) {
    Platform::Preferences& prefs = Platform::Preferences::Shared();
    prefs.SetInt(kNotifOn, value ? 1 : 0);
    prefs.Save();
}

void NotificationsManager::Start() {
    CancelAllNotif();
    // Detached before it is kept, so that it does not go down with a parent that a scene load
    // destroys.
    gameObject().SetParent(nullptr);
    Engine::Current().DontDestroyOnLoad(gameObject());
}

void NotificationsManager::OnApplicationPause(bool paused) {
    if (!paused) {
        CancelAllNotif();
    }
}

void NotificationsManager::CreateNotifChannel() {
    Service().RegisterChannel({kChannel, "reminder", "Reminds the player to play the game", 4});
    // Cancelling before the rebuild keeps repeated calls from piling up duplicates. It drops a
    // pending tickets reminder as well.
    CancelAllNotif();
    CreateNotifications();
}

void NotificationsManager::CancelAllNotif() {
    Service().CancelAll();
}

void NotificationsManager::TicketsNotif(TimePoint time) {
    SendNotification("Your tickets are ready!",
                     "Your tickets are ready! Play now and find out what happened in the next "
                     "episode!",
                     time);
}

void NotificationsManager::SendNotification(const std::string& title, const std::string& text,
                                            TimePoint time) {
    const Platform::LocalNotification notification{title, text, kChannel, time};
    const int id = Service().Schedule(notification);
    // The state is read back right after scheduling. A pending reminder is rewritten under the
    // same id, one that was already delivered is removed, and an id the service does not know
    // leads to one more attempt, whose id is not kept.
    switch (Service().Status(id)) {
        case Platform::NotificationStatus::Scheduled:
            Service().Update(id, notification);
            break;
        case Platform::NotificationStatus::Delivered:
            Service().Cancel(id);
            break;
        case Platform::NotificationStatus::Unknown:
            Service().Schedule(notification);
            break;
    }
}

std::optional<NotificationsManager::TimePoint> NotificationsManager::FireTimeOf(
    const nlohmann::json& entry, TimePoint now) {
    if (!entry.is_object() || !entry.contains("days") || !entry["days"].is_number()) {
        return std::nullopt;
    }
    const double days = entry["days"].get<double>();
    // The unit is a day of 86400 seconds and fractions count: 0.5 becomes 43200 seconds, so the
    // reminder is due 12 hours after now.
    const auto offset = std::chrono::duration<double, std::ratio<86400>>(days);
    return now + std::chrono::duration_cast<TimePoint::duration>(offset);
}

void NotificationsManager::CreateNotifications() {
    // One reading of the clock serves all entries, so entries of 1 and 3 days end up exactly 48
    // hours apart.
    const TimePoint now = Service().Now();
    for (const nlohmann::json& entry : GameCore::config()._notifConfig) {
        const auto fireTime = FireTimeOf(entry, now);
        if (!fireTime) {
            continue;
        }
        // Only an entry without a numeric "days" is skipped; a missing text is passed on as an
        // empty string.
        SendNotification(TextAt(entry, "en", "top"), TextAt(entry, "en", "body"), *fireTime);
    }
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
NotificationsManager& UtilsManager::notif() {
    return NotificationsManager::Get();
}
