// The remote-configuration service: key-value settings the backend hands out per user. A fetch
// asks `GET <base>/config?user=<id>`; an answer that is a JSON object becomes the current values
// (origin Remote) and is kept in a file, so that a later failed fetch still offers the last good
// answer (origin Cached); with nothing stored the values are empty and every read gives the
// caller's default (origin Default). Sign-in is simulated: it always succeeds, anonymously.
//
//   RemoteConfig config(http, "http://127.0.0.1:8080", dataDir / "remote_config.json");
//   config.AddFetchCompleted([](const RemoteConfig::Response& r) { ... });
//   config.SetCustomUserId(id);
//   config.FetchConfigs({}, {});       // handlers run on the main thread when it ends
//
// Main thread only; the transfer runs in the HTTP service.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/Http.h"

namespace Platform {

class RemoteConfig {
public:
    // Where the values of the last fetch came from. The numbers are those the game compares.
    enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

    struct Response {
        ConfigOrigin requestOrigin = ConfigOrigin::Default;
        std::string error;  // why the fetch failed, when the origin is not Remote
    };
    using FetchCompleted = std::function<void(const Response&)>;

    // `baseUrl` has no trailing slash. `cacheFile` is where the last good answer is kept; its
    // folder is made when missing. The stored answer is read when a fetch fails, not before.
    RemoteConfig(std::shared_ptr<IHttp> http, std::string baseUrl, std::filesystem::path cacheFile);
    // A transfer still running is aborted: its handlers never run.
    ~RemoteConfig();
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The simulated platform services and sign-in: both complete at once.
    bool IsInitialized() const { return _initialized; }
    void InitializeServices(std::string_view environmentName);
    const std::string& EnvironmentName() const { return _environment; }
    bool IsSignedIn() const { return _signedIn; }
    void SignInAnonymously() { _signedIn = true; }

    // Every handler added runs once per completed fetch, in the order added; adding the same
    // handler twice makes it run twice.
    void AddFetchCompleted(FetchCompleted handler);
    void SetCustomUserId(std::string userId) { _userId = std::move(userId); }

    // Starts a fetch for the custom user id. The attributes are accepted for the platform's sake;
    // the local backend keys its answer by user only. A fetch started while one runs replaces it.
    void FetchConfigs(const nlohmann::json& userAttributes, const nlohmann::json& appAttributes);
    bool IsFetching() const { return _transfer != nullptr; }

    // Reads of the current values. A key that is absent, or holds another kind, gives `fallback`.
    // GetInt takes integral numbers only; GetJson gives a text value as it is (a JSON text) and
    // any other value as compact JSON.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    std::string GetJson(std::string_view key, std::string_view fallback = "{}") const;
    bool HasKey(std::string_view key) const;

    ConfigOrigin origin() const { return _origin; }
    const nlohmann::json& values() const { return *_values; }
    const std::filesystem::path& CacheFile() const { return _cacheFile; }

private:
    void OnAnswer(const HttpResponse& answer);
    // Takes `body` as the new values when it is a JSON object; false (nothing changed) otherwise.
    bool TakeRemote(const std::string& body);
    // The stored answer, or none when there is no readable one.
    std::optional<nlohmann::json> ReadCache() const;
    void Complete(ConfigOrigin origin, std::string error);
    const nlohmann::json* Find(std::string_view key) const;

    std::shared_ptr<IHttp> _http;
    std::string _baseUrl;
    std::filesystem::path _cacheFile;
    std::string _environment;
    std::string _userId;
    bool _initialized = false;
    bool _signedIn = false;
    std::vector<FetchCompleted> _handlers;
    HttpTransferPtr _transfer;
    std::unique_ptr<nlohmann::json> _values;  // always set: an object
    ConfigOrigin _origin = ConfigOrigin::Default;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace Platform
