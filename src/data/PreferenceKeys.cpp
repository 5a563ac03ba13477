#include "data/PreferenceKeys.h"

#include <cstdio>
#include <ctime>

namespace {

constexpr const char* kYes = "1";
constexpr const char* kNo = "0";

}  // namespace

bool PreferenceKeys::IsFirstLaunchRecorded(const Platform::Preferences& prefs) {
    return prefs.HasKey(DateInitialized);
}

std::optional<PreferenceKeys::Clock::time_point> PreferenceKeys::FirstLaunch(
    const Platform::Preferences& prefs) {
    if (!IsFirstLaunchRecorded(prefs)) {
        return std::nullopt;
    }
    return ParseLocalDateTime(prefs.GetString(DateInitialized));
}

bool PreferenceKeys::RecordFirstLaunch(Platform::Preferences& prefs, Clock::time_point now) {
    if (IsFirstLaunchRecorded(prefs)) {
        return false;
    }
    prefs.SetString(DateInitialized, FormatLocalDateTime(now));
    return true;
}

std::string PreferenceKeys::FormatLocalDateTime(Clock::time_point time) {
    std::time_t seconds = Clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

std::optional<PreferenceKeys::Clock::time_point> PreferenceKeys::ParseLocalDateTime(
    const std::string& text) {
    std::tm local{};
    char rest = 0;
    int matched =
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                    &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &rest);
    if (matched != 6) {
        return std::nullopt;
    }
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;  // let the C library decide whether summer time applied then
    std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return Clock::from_time_t(seconds);
}

bool PreferenceKeys::StarterPackBought(const Platform::Preferences& prefs) {
    return prefs.GetInt(StarterPack) == 1;
}

void PreferenceKeys::SetStarterPackBought(Platform::Preferences& prefs) {
    prefs.SetInt(StarterPack, 1);
}

bool PreferenceKeys::NotificationsOn(const Platform::Preferences& prefs) {
    return prefs.GetInt(notifOn, 1) != 0;
}

void PreferenceKeys::SetNotificationsOn(Platform::Preferences& prefs, bool on) {
    prefs.SetInt(notifOn, on ? 1 : 0);
}

PreferenceKeys::AudioSettings PreferenceKeys::Audio(const Platform::Preferences& prefs) {
    AudioSettings audio;
    if (!prefs.HasKey(audMusOn)) {
        return audio;
    }
    audio.musicOn = prefs.GetInt(audMusOn) != 0;
    audio.soundOn = prefs.GetInt(audSndOn) != 0;
    audio.musicVolume = prefs.GetFloat(audMusVal);
    audio.soundVolume = prefs.GetFloat(audSndVal);
    return audio;
}

Platform::FileStatus PreferenceKeys::SetAudio(Platform::Preferences& prefs,
                                              const AudioSettings& audio) {
    prefs.SetInt(audMusOn, audio.musicOn ? 1 : 0);
    prefs.SetInt(audSndOn, audio.soundOn ? 1 : 0);
    prefs.SetFloat(audMusVal, audio.musicVolume);
    prefs.SetFloat(audSndVal, audio.soundVolume);
    return prefs.Save();
}

bool PreferenceKeys::HasGamesServiceAccount(const Platform::Preferences& prefs) {
    return prefs.GetString(GPGAccCreated) == kYes;
}

Platform::FileStatus PreferenceKeys::SetGamesServiceSignedIn(Platform::Preferences& prefs,
                                                             const std::string& userId) {
    prefs.SetString(GPGUserID, userId);
    prefs.SetString(GPGAccCreated, kYes);
    return prefs.Save();
}

Platform::FileStatus PreferenceKeys::SetGamesServiceSignedOut(Platform::Preferences& prefs) {
    prefs.SetString(GPGUserID, "");
    prefs.SetString(GPGAccCreated, kNo);
    return prefs.Save();
}

bool PreferenceKeys::SocialSignInTried(const Platform::Preferences& prefs) {
    return prefs.GetString(SocialAccTried) == kYes;
}

void PreferenceKeys::SetSocialSignInTried(Platform::Preferences& prefs) {
    prefs.SetString(SocialAccTried, kYes);
}

bool PreferenceKeys::AppleSignedIn(const Platform::Preferences& prefs) {
    return prefs.GetString(AppleLoggedIn) == kYes;
}

Platform::FileStatus PreferenceKeys::SetAppleSignedIn(Platform::Preferences& prefs,
                                                      const std::string& userId) {
    prefs.SetString(AppleUserId, userId);
    prefs.SetString(AppleLoggedIn, kYes);
    return prefs.Save();
}

Platform::FileStatus PreferenceKeys::SetAppleSignedOut(Platform::Preferences& prefs) {
    prefs.DeleteKey(AppleUserId);
    prefs.SetString(AppleLoggedIn, kNo);
    return prefs.Save();
}

PreferenceKeys::Development PreferenceKeys::DevelopmentMode(const Platform::Preferences& prefs) {
    return {prefs.GetInt(LDebug) == 1, prefs.GetInt(LDebugENum) != 0,
            prefs.GetString(LDebugCRBuild)};
}
