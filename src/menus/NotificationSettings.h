// What the settings window asks of the local notifications: the player's on/off choice, and
// setting the channel up or cancelling what is scheduled when it changes. The notifications
// service implements it (it lives in a layer above the menus).
#pragma once

class NotificationSettings {
public:
    virtual ~NotificationSettings() = default;
    virtual bool IsNotifOn() const = 0;
    virtual void SetIsNotifOn(bool value) = 0;
    virtual void CreateNotifChannel() = 0;
    virtual void CancelAllNotif() = 0;
};
