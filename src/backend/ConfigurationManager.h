// What the game is told rather than built with: the built-in configuration asset (the season
// list), two built-in text resources (the connection error texts and the local notification
// list) and the remote settings (backend base URL, content URL, episode counts, announcement
// texts, legal links), fetched per account during start-up.
//
// Start-up calls InitConfigManager(userId) and adds its account-loading step to `_action`; when
// the fetch has been handled the step runs once. The fields keep their defaults (empty, 0) until a
// fetch with origin Remote has been applied in this run; a cached or default answer changes
// nothing. Without any remote settings applied in this run there is no backend address: the
// start-up is then stopped with ServerIsNotResponding instead of running `_action` (the error
// screen's retry starts it again, which fetches again).
//
// Reached as GameCore::config(). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/base/ASingletonMonoConcrete.h"
#include "platform/engine/Routine.h"
#include "platform/services/RemoteConfig.h"

class GameData;
struct SeasonConfig;

// One text of the connection error screen: the request queue's error code and what to show.
struct ErrorText {
    int id = 0;
    std::string top;
    std::string body;
};

class ConfigurationManager : public ASingletonMonoConcrete<ConfigurationManager> {
public:
    static constexpr const char* kTypeName = "ConfigurationManager";
    // Environment name the platform services are initialised with.
    static constexpr const char* kEnvironmentName = "production";

    // Out of line, where the JSON type of the notification list is complete.
    ConfigurationManager();
    ~ConfigurationManager() override;

    int episodes_count = 0;
    int episodes_s2_count = 0;
    int episodes_s3_count = 0;
    int episodes_s4_count = 0;
    uint32_t crc = 0;
    std::string contactus_url;
    std::string terms_of_use;
    std::string privacy_policy;
    std::string AvailabilityUrl;
    std::string PostersUrl;
    std::string GetUserDataUrl;
    std::string GetDateUrl;
    std::string SetUserDataUrl;
    std::string Announcing;
    std::string AnnouncingSeason2;
    std::string AnnouncingSeason3;
    std::string AnnouncingSeason4;
    std::string BundlesUrl;
    std::string FbCheckUrl;
    std::string Season_1_status;
    std::string Season_2_status;
    std::string Season_3_status;
    std::string Season_4_status;
    std::string _serverUrl;

    // Entries of the built-in notification list: `days` (a number, or the text "null") and `en`
    // with `top` and `body`.
    std::vector<nlohmann::json> _notifConfig;
    // The connection error screen's texts, from the built-in resource.
    std::vector<ErrorText> _errorConfig;
    // Steps run once after the next fetch has been handled, in the order added, then cleared.
    std::vector<std::function<void()>> _action;

    // The built-in configuration asset.
    const GameData& GameDataConfig() const;
    // The configuration of season `seasonNumber` (1-based), or nullptr when there is none.
    const SeasonConfig* GetSeasonConfig(int seasonNumber) const;

    // Backend endpoints: the base URL of the remote settings followed by the operation.
    std::string Create() const { return _serverUrl + "/create"; }
    std::string Read() const { return _serverUrl + "/read"; }
    std::string Update() const { return _serverUrl + "/update"; }
    std::string Delete() const { return _serverUrl + "/delete"; }
    std::string GetDate() const { return _serverUrl + "/servertime"; }

    const std::vector<ErrorText>& ErrorConfig() const { return _errorConfig; }
    const std::vector<nlohmann::json>& NotifConfig() const { return _notifConfig; }
    // The error screen's text for a request queue error code, or none.
    const ErrorText* FindErrorText(int id) const;

    // Reads both built-in resources again, then fetches the remote settings for `userId`.
    void InitConfigManager(const std::string& userId);
    // The remote episode count of season 1..4 (0 for any other number or before a fetch).
    int EpisodesCount(int seasonNumber) const;

    // Reads "textsClient.json" into `_errorConfig` / "notif.json" into `_notifConfig`. A missing
    // or malformed resource leaves the list empty (and is logged); malformed entries are skipped.
    void ReadErrorFile();
    void ReadNotifFile();

    // The handler of a completed fetch: applies a Remote answer (and rebuilds the request map),
    // leaves everything as it was otherwise, and runs `_action` once.
    void ApplyRemoteSettings(const Platform::RemoteConfig::Response& configResponse);

    // A JSON text of the remote settings ("Sorry"), or `fallback` when the key is absent.
    std::string RemoteJson(std::string_view key, std::string_view fallback = "{}") const;

    // Whether a fetch with origin Remote has been applied in this run.
    bool RemoteSettingsApplied() const { return _remoteApplied; }

    // The remote-configuration service. The app (or a test) sets it before start-up; without one
    // the first fetch makes its own over libcurl, addressed with the configuration asset's
    // server URL, with its answer kept in "remote_config.json" in the data directory.
    void SetRemoteConfig(std::unique_ptr<Platform::RemoteConfig> service);
    Platform::RemoteConfig& RemoteConfigService();

protected:
    void Awake() override;

private:
    Engine::Routine RemoteConfigShenanigans(std::string userId);
    void ReadRemoteValues(const Platform::RemoteConfig& service);
    void LogRemoteValues() const;
    void RunActionOnce();

    std::unique_ptr<Platform::RemoteConfig> _remoteConfig;
    std::shared_ptr<Platform::IHttp> _ownHttp;
    bool _remoteApplied = false;
};
