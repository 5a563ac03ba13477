// Local reminders: the "notif1" channel, the built-in list of reminders scheduled days ahead, and
// the "tickets are ready" reminder. Pending reminders are cancelled whenever the game comes to
// the front, so the player is only reminded while away. Sits on the "GameManager" object.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/base/ASingletonMonoConcrete.h"
#include "menus/NotificationSettings.h"

class NotificationsManager : public ASingletonMonoConcrete<NotificationsManager>,
                             public NotificationSettings {
public:
    static constexpr const char* kTypeName = "NotificationsManager";
    using TimePoint = std::chrono::system_clock::time_point;

    // True unless the player switched reminders off ("notifOn" absent or 1).
    bool IsNotifOn() const override;
    void SetIsNotifOn(bool value) override;

    void CreateNotifChannel() override;
    void CancelAllNotif() override;
    void TicketsNotif(TimePoint time);
    void SendNotification(const std::string& title, const std::string& text, TimePoint time);
    // Schedules every entry of the configuration's notification list whose `days` is a number.
    void CreateNotifications();

    // The fire time of one list entry, `days` (fractional allowed) after `now`; none when `days`
    // is the text "null" or not a number at all.
    static std::optional<TimePoint> FireTimeOf(const nlohmann::json& entry, TimePoint now);

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;
};
