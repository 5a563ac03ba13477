/*
 * Loads the built-in error and notification lists, fetches the remote settings for one user and
 * copies them into the manager's fields. InitConfigManager starts the routine
 * RemoteConfigShenanigans, which waits for the service to be initialized and signed in and then
 * requests the settings. The answer arrives in ApplyRemoteSettings, which fills the fields,
 * rebuilds the server's request map and hands over to RunActionOnce. There _remoteApplied decides
 * whether the steps in _action run or the error code is set, so steps have to be registered before
 * the answer is handled.
 */
#include "backend/ConfigurationManager.h"

#include <charconv>
#include <utility>

#include <nlohmann/json.hpp>

#include "backend/GameData.h"
#include "backend/InternetErrorCode.h"
#include "backend/NewInternetManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "data/PlayerInfo.h"
#include "platform/services/CurlHttp.h"
#include "platform/services/DataDirectory.h"
#include "platform/services/Resources.h"

namespace {

constexpr const char* kErrorResource = "textsClient.json";
constexpr const char* kNotifResource = "notif.json";
constexpr const char* kCacheFileName = "remote_config.json";

void LogLine(std::string_view operation, std::string_view text, const Engine::Color& color) {
    std::string line = "[ConfigurationManager] :: ";
    line += operation;
    line += " :: ";
    line += text;
    Dbg::Log(line, color);
}

// The "textsClient" array of a built-in resource, or none (logged) when it has none.
std::optional<nlohmann::json> ResourceList(const char* name, std::string_view operation) {
    const auto text = Platform::Resources::Find(name);
    if (!text) {
        LogLine(operation, std::string(name) + " is missing", Dbg::Red);
        return std::nullopt;
    }
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    // The parse does not throw: invalid text gives a discarded value, which is not an object and
    // fails the first test.
    if (!doc.is_object() || !doc.contains("textsClient") || !doc["textsClient"].is_array()) {
        LogLine(operation, std::string(name) + " has no textsClient list", Dbg::Red);
        return std::nullopt;
    }
    return std::move(doc["textsClient"]);
}

// Returns an empty text when the "en" object or the member is missing or has another type, so an
// entry with only one of its texts is still usable.
std::string TextAt(const nlohmann::json& entry, const char* member) {
    auto en = entry.find("en");
    if (en == entry.end() || !en->is_object()) {
        return {};
    }
    auto text = en->find(member);
    return text != en->end() && text->is_string() ? text->get<std::string>() : std::string();
}

// A decimal unsigned 32-bit number in text (or an integral JSON number), or none.
std::optional<uint32_t> ParseCrc(const nlohmann::json* value) {
    if (value == nullptr) {
        return std::nullopt;
    }
    // The range is checked before the cast, because 4294967296 would otherwise be cut down to 0.
    // Negative numbers and fractions are not unsigned, so they fall through and fail the string
    // test.
    if (value->is_number_unsigned() && value->get<uint64_t>() <= UINT32_MAX) {
        return static_cast<uint32_t>(value->get<uint64_t>());
    }
    if (!value->is_string()) {
        return std::nullopt;
    }
    const std::string& text = value->get_ref<const std::string&>();
    uint32_t number = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first character that is no digit, so comparing stop with end rejects
    // "12ab", which would otherwise pass as 12. It reports an error for a number above 4294967295
    // and for leading white space or a sign.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

ConfigurationManager::ConfigurationManager() = default;
ConfigurationManager::~ConfigurationManager() = default;

const GameData& ConfigurationManager::GameDataConfig() const {
    return GameData::Builtin();
}

const SeasonConfig* ConfigurationManager::GetSeasonConfig(int seasonNumber) const {
    return GameDataConfig().GetSeasonConfig(seasonNumber);
}

void ConfigurationManager::Awake() {
    // Read here as well as in InitConfigManager, so the error texts are available before any fetch
    // is started.
    ReadErrorFile();
    ReadNotifFile();
    // New storage documents hold the asset's seasons and cap episode numbers by the counts
    // fetched here.
    GameCore::playerInfo().SetSeasons(GameDataConfig().StorageSeasons());
    // The count is looked up when it is asked for, not now: at this point no fetch has been
    // applied, and later calls see the numbers the fetch brought.
    GameCore::playerInfo().SetEpisodesCountSource(
        [](int seasonNumber) { return GameCore::config().EpisodesCount(seasonNumber); });
}

int ConfigurationManager::EpisodesCount(int seasonNumber) const {
    switch (seasonNumber) {
        case 1:
            return episodes_count;
        case 2:
            return episodes_s2_count;
        case 3:
            return episodes_s3_count;
        case 4:
            return episodes_s4_count;
        default:
            return 0;
    }
}

const ErrorText* ConfigurationManager::FindErrorText(int id) const {
    // With duplicate ids the first entry wins. The pointer leads into _errorConfig and is no
    // longer valid once ReadErrorFile refills the list.
    for (const ErrorText& text : _errorConfig) {
        if (text.id == id) {
            return &text;
        }
    }
    return nullptr;
}

void ConfigurationManager::ReadErrorFile() {
    // Awake and InitConfigManager both read the resource, so the list is emptied first; otherwise
    // a second read would double the entries.
    _errorConfig.clear();
    auto list = ResourceList(kErrorResource, "ReadErrorFile");
    if (!list) {
        return;
    }
    for (const auto& entry : *list) {
        // contains must come before the index, since operator[] on a const JSON object requires
        // the key to exist. An id such as 1.5 or "3" is not an integer and drops the entry, while
        // missing texts only come out empty.
        if (!entry.is_object() || !entry.contains("id") || !entry["id"].is_number_integer()) {
            LogLine("ReadErrorFile", "skipped an entry without a numeric id", Dbg::Red);
            continue;
        }
        _errorConfig.push_back(
            {entry["id"].get<int>(), TextAt(entry, "top"), TextAt(entry, "body")});
    }
}

void ConfigurationManager::ReadNotifFile() {
    _notifConfig.clear();
    auto list = ResourceList(kNotifResource, "ReadNotifFile");
    if (!list) {
        return;
    }
    for (auto& entry : *list) {
        _notifConfig.push_back(std::move(entry));
    }
}

void ConfigurationManager::SetRemoteConfig(std::unique_ptr<Platform::RemoteConfig> service) {
    // The service held before is destroyed here. RemoteConfigShenanigans keeps a reference to it
    // across its waits, so the service must not be replaced while that routine runs.
    _remoteConfig = std::move(service);
}

Platform::RemoteConfig& ConfigurationManager::RemoteConfigService() {
    if (!_remoteConfig) {
        // The engine is looked up once and its pointer captured, so this engine must still exist
        // whenever the client hands over work.
        Engine::Engine* engine = &Engine::Current();
        _ownHttp = std::make_shared<Platform::CurlHttp>(
            [engine](std::function<void()> work) { engine->Post(std::move(work)); });
        _remoteConfig = std::make_unique<Platform::RemoteConfig>(
            _ownHttp, GameDataConfig().serverConfig.url,
            Platform::DataDirectory::Root() / kCacheFileName);
    }
    return *_remoteConfig;
}

void ConfigurationManager::InitConfigManager(const std::string& userId) {
    ReadErrorFile();
    ReadNotifFile();
    StartCoroutine(RemoteConfigShenanigans(userId));
}

// The id is taken by value: the coroutine keeps its own copy across the waits, whereas a reference
// could outlive the caller's string.
Engine::Routine ConfigurationManager::RemoteConfigShenanigans(std::string userId) {
    Platform::RemoteConfig& service = RemoteConfigService();
    // Initialization and sign-in are each skipped when already done, so a retry in the same run
    // goes straight on to the fetch.
    if (!service.IsInitialized()) {
        service.InitializeServices(kEnvironmentName);
        co_await Engine::WaitUntil([&service] { return service.IsInitialized(); });
        LogLine("RemoteConfigShenanigans", "Services initialized", Dbg::Green);
    }
    if (!service.IsSignedIn()) {
        service.SignInAnonymously();
        co_await Engine::WaitUntil([&service] { return service.IsSignedIn(); });
        LogLine("RemoteConfigShenanigans", "Signed in anonymously", Dbg::Green);
    }
    // Registered before FetchConfigs, so that even an answer that comes at once finds its handler.
    service.AddFetchCompleted([this](const Platform::RemoteConfig::Response& response) {
        ApplyRemoteSettings(response);
    });
    service.SetCustomUserId(userId);
    Dbg::Log("[ConfigurationManager] :: UserID is " + userId, Dbg::Cyan);
    // The user attributes (expansionFlag) and app attributes (appVersion) carry nothing.
    service.FetchConfigs(nlohmann::json::object(), nlohmann::json::object());
}

void ConfigurationManager::ApplyRemoteSettings(
    const Platform::RemoteConfig::Response& configResponse) {
    using Origin = Platform::RemoteConfig::ConfigOrigin;
    switch (configResponse.requestOrigin) {
        case Origin::Remote:
            Dbg::Log("New settings loaded this session; update values accordingly");
            if (!_remoteConfig) {
                // Reached when an answer is handed in before a service was set or made. The fields
                // and _remoteApplied stay as they are, and RunActionOnce below still decides by
                // that flag.
                LogLine("ApplyRemoteSettings", "no remote-configuration service", Dbg::Red);
                break;
            }
            // The order matters: the endpoints are put together from _serverUrl at each call, so
            // the fields have to be filled before the request map is rebuilt.
            ReadRemoteValues(*_remoteConfig);
            // Never set back to false. After one applied Remote answer, a later Cached or Default
            // answer still lets the steps run, with the values fetched earlier.
            _remoteApplied = true;
            GameCore::server().InitServerRequestMap();
            LogRemoteValues();
            break;
        case Origin::Cached:
            Dbg::Log(
                "No settings loaded this session; using cached values from a previous session");
            break;
        case Origin::Default:
            Dbg::Log("No settings loaded this session; using default values.");
            break;
    }
    // Runs for each origin. If the first answer of a run is Cached, the flag is still false and
    // waiting steps end in the error code instead of being run.
    RunActionOnce();
}

void ConfigurationManager::RunActionOnce() {
    if (_action.empty()) {
        return;
    }
    // Taken out first: a step may register the next fetch's steps.
    std::vector<std::function<void()>> steps = std::move(_action);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before new steps
    // are added.
    _action.clear();
    if (!_remoteApplied) {
        // No backend address and no request map this run: the account steps could not address
        // a single request. Stop the start-up with the error screen; its retry fetches again.
        LogLine("ApplyRemoteSettings", "No remote settings this run; the server is not reachable",
                Dbg::Red);
        // The steps taken out above are dropped on this path, so a retry has to register its steps
        // again.
        GameCore::server().SetErrorCode(InternetErrorCode::ServerIsNotResponding);
        return;
    }
    for (auto& step : steps) {
        // Calling an empty std::function throws, so empty steps are passed over.
        if (step) {
            step();
        }
    }
}

void ConfigurationManager::ReadRemoteValues(const Platform::RemoteConfig& service) {
    // The counts and texts are overwritten by each Remote answer, with 0 as the fallback for a
    // count; a value from an earlier fetch is not kept.
    episodes_count = service.GetInt("episodes_count", 0);
    episodes_s2_count = service.GetInt("episodes_s2_count", 0);
    episodes_s3_count = service.GetInt("episodes_s3_count", 0);
    episodes_s4_count = service.GetInt("episodes_s4_count", 0);
    // An absent key is passed as null and treated like malformed text: crc keeps its value, which
    // is 0 until a valid one has been read.
    if (auto parsed = ParseCrc(service.HasKey("crc") ? &service.values()["crc"] : nullptr)) {
        crc = *parsed;
    } else {
        // A wrong CRC would reject every download; without a valid one the last valid one stays.
        LogLine("ApplyRemoteSettings",
                "crc is not a decimal 32-bit number; keeping " + std::to_string(crc), Dbg::Red);
    }
    contactus_url = service.GetString("ContactUsUrl");
    terms_of_use = service.GetString("TermsOfUseUrl");
    privacy_policy = service.GetString("PrivacyPolicyUrl");
    AvailabilityUrl = service.GetString("AvailabilityUrl");
    PostersUrl = service.GetString("PostersUrl");
    GetUserDataUrl = service.GetString("GetUserDataUrl");
    GetDateUrl = service.GetString("GetDateUrl");
    SetUserDataUrl = service.GetString("SetUserDataUrl");
    Announcing = service.GetString("Announcing a new day");
    AnnouncingSeason2 = service.GetString("Announcing a new day season 2");
    AnnouncingSeason3 = service.GetString("Announcing a new day season 3");
    AnnouncingSeason4 = service.GetString("Announcing a new day season 4");
    BundlesUrl = service.GetString("BundlesUrl");
    FbCheckUrl = service.GetString("FbCheckUrl");
    Season_1_status = service.GetString("season1Status");
    Season_2_status = service.GetString("season2Status");
    Season_3_status = service.GetString("season3Status");
    Season_4_status = service.GetString("season4Status");
    // Create(), Read() and the other endpoints append "/create", "/read" and so on to this text.
    // It should not end in a slash: "base/" would make Read() return "base//read".
    _serverUrl = service.GetString("serverUrl");
}

// Called after ReadRemoteValues, so the log shows the values now in force, including a crc that
// was kept from before.
void ConfigurationManager::LogRemoteValues() const {
    const auto dump = [](const std::string& text) {
        Dbg::Log("[ConfigurationManager] :: " + text, Dbg::Magenta);
    };
    dump("serverUrl = '" + _serverUrl + "'");
    dump("Read endpoint = '" + Read() + "'");
    dump("Create endpoint = '" + Create() + "'");
    dump("CRC: " + std::to_string(crc));
    dump("Episodes count: " + std::to_string(episodes_count));
    dump("PostersUrl: " + PostersUrl);
    dump("BundlesUrl: " + BundlesUrl);
    dump("AvailabilityUrl: " + AvailabilityUrl + ", GetUserDataUrl: " + GetUserDataUrl +
         ", GetDateUrl: " + GetDateUrl + ", SetUserDataUrl: " + SetUserDataUrl +
         ", FbCheckUrl: " + FbCheckUrl);
    dump("Season status: '" + Season_1_status + "', '" + Season_2_status + "', '" +
         Season_3_status + "', '" + Season_4_status + "'");
}

std::string ConfigurationManager::RemoteJson(std::string_view key,
                                             std::string_view fallback) const {
    // Unlike RemoteConfigService, this does not make a service; a lookup before one exists simply
    // gets the fallback.
    if (!_remoteConfig) {
        return std::string(fallback);
    }
    return _remoteConfig->GetJson(key, fallback);
}

// The registry hands out this service; its accessor lives with it (see GameCore.h).
ConfigurationManager& GameCore::config() {
    return ConfigurationManager::Get();
}
