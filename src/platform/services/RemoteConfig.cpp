// The remote-configuration service over the HTTP service, with the last good answer on disk.
#include "platform/services/RemoteConfig.h"

#include <cstdint>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/services/AtomicFile.h"
#include "platform/services/LogSink.h"

namespace Platform {

namespace {

// The user id goes into a query string: everything but unreserved characters is escaped, so an
// id can never add parameters or change the path.
std::string PercentEncode(std::string_view text) {
    // Uppercase digits are the form RFC 3986 recommends for percent escapes.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 would be negative, and the shift further down
        // would then index before the start of kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' ||
                                byte == '.' || byte == '~';
        if (unreserved) {
            out += c;
            continue;
        }
        // Escaping goes byte by byte: a space (0x20) becomes %20, and a two-byte UTF-8 letter C3
        // A9 becomes %C3%A9.
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

}  // namespace

RemoteConfig::RemoteConfig(std::shared_ptr<IHttp> http, std::string baseUrl,
                           std::filesystem::path cacheFile)
    : _http(std::move(http)),
      _baseUrl(std::move(baseUrl)),
      _cacheFile(std::move(cacheFile)),
      _values(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}

// The flag goes down before the abort, so a callback that still arrives finds it false and does
// not touch an object being destroyed.
RemoteConfig::~RemoteConfig() {
    *_alive = false;
    if (_transfer) {
        _transfer->Abort();
    }
}

void RemoteConfig::InitializeServices(std::string_view environmentName) {
    _environment = environmentName;
    _initialized = true;
}

void RemoteConfig::AddFetchCompleted(FetchCompleted handler) {
    if (handler) {
        _handlers.push_back(std::move(handler));
    }
}

void RemoteConfig::FetchConfigs(const nlohmann::json&, const nlohmann::json&) {
    if (_transfer) {
        _transfer->Abort();
    }
    HttpRequest request;
    request.method = HttpMethod::Get;
    request.url = _baseUrl + "/config?user=" + PercentEncode(_userId);
    request.timeoutSeconds = 15.0;
    // The callback holds the flag weakly beside the raw `this`: once the service is gone the lock
    // fails and the answer is dropped.
    std::weak_ptr<bool> alive = _alive;
    _transfer = _http->Send(std::move(request), [this, alive](const HttpResponse& answer) {
        if (auto living = alive.lock(); living && *living) {
            OnAnswer(answer);
        }
    });
}

void RemoteConfig::OnAnswer(const HttpResponse& answer) {
    // Cleared before any handler runs, so that IsFetching() is already false for them and a
    // handler can start the next fetch without its transfer being wiped here afterwards.
    _transfer.reset();
    if (answer.ok() && TakeRemote(answer.body)) {
        return Complete(ConfigOrigin::Remote, {});
    }
    // An ok answer gets this far only when TakeRemote refused its body, for instance "[1,2]";
    // otherwise the transfer's own error is passed on.
    std::string error = answer.ok() ? "the answer is not a JSON object" : answer.error;
    if (auto cached = ReadCache()) {
        *_values = std::move(*cached);
        return Complete(ConfigOrigin::Cached, std::move(error));
    }
    *_values = nlohmann::json::object();
    Complete(ConfigOrigin::Default, std::move(error));
}

bool RemoteConfig::TakeRemote(const std::string& body) {
    // With exceptions off, malformed text gives a discarded value, which is_object() refuses just
    // as it does an array or a number.
    nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
    if (!parsed.is_object()) {
        return false;
    }
    *_values = std::move(parsed);
    // The file gets the parsed value written out again, not the received bytes: { "a": 1 } is
    // stored as {"a":1}.
    const std::string text = _values->dump();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    // A failed write keeps the previous good answer on disk; the values in memory are fresh.
    std::error_code ec;  // the data directory may have been removed since the start
    std::filesystem::create_directories(_cacheFile.parent_path(), ec);
    if (auto status = AtomicFile::Replace(_cacheFile, {bytes, text.size()}); !status.ok) {
        LogSink::Write("[RemoteConfig] :: TakeRemote :: cannot keep the answer: " + status.error);
    }
    return true;
}

// An absent file is the normal state before the first good answer and is not logged; a file that
// cannot be read or parsed is. Each case returns none, which makes OnAnswer fall back to empty
// values.
std::optional<nlohmann::json> RemoteConfig::ReadCache() const {
    std::error_code missing;
    if (!std::filesystem::exists(_cacheFile, missing)) {
        return std::nullopt;
    }
    std::string error;
    auto bytes = AtomicFile::ReadAll(_cacheFile, &error);
    if (!bytes) {
        LogSink::Write("[RemoteConfig] :: ReadCache :: " + error);
        return std::nullopt;
    }
    nlohmann::json parsed =
        nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, /*allow_exceptions=*/false);
    if (!parsed.is_object()) {
        LogSink::Write("[RemoteConfig] :: ReadCache :: the stored answer is not a JSON object");
        return std::nullopt;
    }
    return parsed;
}

void RemoteConfig::Complete(ConfigOrigin origin, std::string error) {
    // Set before the handlers run, so one that calls origin() or values() sees the outcome it is
    // being told about.
    _origin = origin;
    const Response response{origin, std::move(error)};
    // By index over a count taken now: a handler added while they run waits for the next fetch.
    std::weak_ptr<bool> alive = _alive;
    const size_t count = _handlers.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because a handler may call AddFetchCompleted, and the vector could then
        // reallocate and destroy the function while it runs.
        const FetchCompleted handler = _handlers[i];
        handler(response);
        // A handler may destroy this service; from then on no member, _handlers included, may be
        // touched.
        if (auto living = alive.lock(); !living || !*living) {
            return;
        }
    }
}

// The pointer leads into *_values and lasts only until the next answer replaces them, so callers
// here copy what they need at once.
const nlohmann::json* RemoteConfig::Find(std::string_view key) const {
    auto it = _values->find(key);
    return it == _values->end() ? nullptr : &*it;
}

int RemoteConfig::GetInt(std::string_view key, int fallback) const {
    const nlohmann::json* value = Find(key);
    // A number written as 1.0 is stored as floating point and gives the fallback, even though its
    // value is whole.
    if (value == nullptr || !value->is_number_integer()) {
        return fallback;
    }
    // Above the largest signed 64-bit number the JSON value is unsigned: read as signed, it would
    // wrap round to a small number.
    if (value->is_number_unsigned()) {
        // The parser also stores ordinary non-negative integers as unsigned, so 5 passes here and
        // -5 below. 2147483647 is returned; 2147483648 gives the fallback.
        const auto number = value->get<std::uint64_t>();
        return number <= INT32_MAX ? static_cast<int>(number) : fallback;
    }
    const auto number = value->get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) {
        return fallback;
    }
    return static_cast<int>(number);
}

std::string RemoteConfig::GetString(std::string_view key, std::string_view fallback) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || !value->is_string()) {
        return std::string(fallback);
    }
    return value->get<std::string>();
}

std::string RemoteConfig::GetJson(std::string_view key, std::string_view fallback) const {
    const nlohmann::json* value = Find(key);
    if (value == nullptr || value->is_null()) {
        return std::string(fallback);
    }
    // A setting may hold an object or the same object as text: {"a":1} and "{\"a\":1}" both come
    // out as {"a":1}.
    return value->is_string() ? value->get<std::string>() : value->dump();
}

// A key holding JSON null counts as present here, although GetJson gives its fallback for it.
bool RemoteConfig::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

}  // namespace Platform
