// Loading an account's storage document from the backend, for PlayerInfo.
//
// An existing account: existence check, read, server time, stamp the device data, upload, done.
// A new account: existence check, create (from the local document when there is one, so that the
// new account keeps the progress made on this device), read, server time, stamp, done; the stamped
// values go up with the next upload. Refill timers that have no start time get the setup token.
//
// A missing answer stops the loading and reports ServerIsNotResponding, which brings up the
// connection error screen; the callback then never runs. Every request goes through the request
// queue, so loads and uploads stay in order. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

class PlayerInfo;

class AccountLoader {
public:
    // What the loading writes into socialPlatform, deviceOS and appVersion.
    struct DeviceInfo {
        // The sign-in platform in use; "GuestAccount" when unset.
        std::function<std::string()> socialPlatform;
        std::string deviceOS;
        std::string appVersion;
    };
    static DeviceInfo& Device();

    // LoadUser, then: `callback`, an upload, Login::Success (logType 0) and the session-start
    // event with the document's social platform.
    static void LoadNewUser(PlayerInfo& info, const std::string& userId,
                            std::function<void()> callback);
    // Loads account `userId` into info.Storage; `callback` runs once it is loaded (and, for an
    // existing account, uploaded).
    static void LoadUser(PlayerInfo& info, const std::string& userId,
                         std::function<void()> callback);

private:
    struct Load;
};
