// Every key the game keeps in the preference store, with what an absent key means, and small typed
// accessors so that callers do not repeat the "absent means ..." rules. Writers that change several
// keys at once (audio, sign-in state) save the store right away and return the save's status.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/services/Preferences.h"

class PreferenceKeys {
public:
    using Clock = std::chrono::system_clock;

    static constexpr const char* DateInitialized =
        "DateInitialized";                                     // string; absent: not recorded
    static constexpr const char* StarterPack = "StarterPack";  // int 1: bought
    static constexpr const char* notifOn = "notifOn";          // int; absent: on
    static constexpr const char* audMusOn = "audMusOn";        // int; absent: audio defaults apply
    static constexpr const char* audSndOn = "audSndOn";
    static constexpr const char* audMusVal = "audMusVal";  // float
    static constexpr const char* audSndVal = "audSndVal";  // float
    static constexpr const char* GPGUserID = "GPGUserID";  // string; absent or empty: no account
    static constexpr const char* GPGAccCreated = "GPGAccCreated";    // string "1" / "0"
    static constexpr const char* SocialAccTried = "SocialAccTried";  // string "1": attempted
    static constexpr const char* AppleUserId = "AppleUserId";        // string; absent: signed out
    static constexpr const char* AppleLoggedIn = "AppleLoggedIn";    // string "1" / "0"
    static constexpr const char* LDebug = "LDebug";                  // int 1: local content
    static constexpr const char* LDebugENum = "LDebugENum";          // int non-zero: start at build
    static constexpr const char* LDebugCRBuild = "LDebugCRBuild";    // string: that build's name

    // First launch. Stored as local "YYYY-MM-DD HH:MM:SS", read back on the same device.
    static bool IsFirstLaunchRecorded(const Platform::Preferences& prefs);
    static std::optional<Clock::time_point> FirstLaunch(const Platform::Preferences& prefs);
    // Writes `now` when no first launch is recorded yet; true if it wrote.
    static bool RecordFirstLaunch(Platform::Preferences& prefs, Clock::time_point now);
    static std::string FormatLocalDateTime(Clock::time_point time);
    static std::optional<Clock::time_point> ParseLocalDateTime(const std::string& text);

    static bool StarterPackBought(const Platform::Preferences& prefs);
    static void SetStarterPackBought(Platform::Preferences& prefs);

    static bool NotificationsOn(const Platform::Preferences& prefs);
    static void SetNotificationsOn(Platform::Preferences& prefs, bool on);

    struct AudioSettings {
        bool musicOn = true;
        bool soundOn = true;
        float musicVolume = 0.0f;
        float soundVolume = 20.0f;
        bool operator==(const AudioSettings&) const = default;
    };
    // The four audio keys, read only when "audMusOn" is present; the defaults otherwise.
    static AudioSettings Audio(const Platform::Preferences& prefs);
    static Platform::FileStatus SetAudio(Platform::Preferences& prefs, const AudioSettings& audio);

    static bool HasGamesServiceAccount(const Platform::Preferences& prefs);  // "GPGAccCreated" "1"
    static Platform::FileStatus SetGamesServiceSignedIn(Platform::Preferences& prefs,
                                                        const std::string& userId);
    static Platform::FileStatus SetGamesServiceSignedOut(Platform::Preferences& prefs);

    static bool SocialSignInTried(const Platform::Preferences& prefs);
    static void SetSocialSignInTried(Platform::Preferences& prefs);

    static bool AppleSignedIn(const Platform::Preferences& prefs);  // "AppleLoggedIn" "1"
    static Platform::FileStatus SetAppleSignedIn(Platform::Preferences& prefs,
                                                 const std::string& userId);
    static Platform::FileStatus SetAppleSignedOut(Platform::Preferences& prefs);

    struct Development {
        bool localContent = false;  // "LDebug" is 1
        bool startAtBuild = false;  // "LDebugENum" is non-zero
        std::string buildName;      // "LDebugCRBuild"
    };
    // Read only: the game never writes these keys.
    static Development DevelopmentMode(const Platform::Preferences& prefs);
};
