/*
 * Keeps typed values in memory and writes them to one JSON file when asked. The constructor fills
 * the map through Load; getters and setters then work on the map alone, and changes do not reach
 * the disk until Save is called. Each value remembers its type, and a getter of another type gives
 * its default. _dirty links the two sides: setters and deletions raise it, a successful write
 * clears it, and NeedsWrite also reports a file that has vanished.
 */
#include "platform/services/Preferences.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/services/DataDirectory.h"
#include "platform/services/LogSink.h"

namespace Platform {

namespace {

// On disk: {"key": {"int": 1}, "other": {"float": 0.5}, "name": {"string": "x"}}. JSON has no
// infinities or NaN, so those floats are written as the strings "inf", "-inf" and "nan".
constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

void LogLine(std::string_view operation, const std::string& text) {
    std::string line = "[Preferences] :: ";
    line += operation;
    line += " :: ";
    line += text;
    LogSink::Write(line);
}

// The JSON writer would put null for these, which FloatFromJson refuses, and the entry would be
// lost at the next Load. Finite floats go through a double and come back exact: 0.1f is written as
// 0.10000000149011612.
nlohmann::json FloatToJson(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    return value;
}

// A whole number counts as a float too, so {"float": 1} reads as 1.0.
std::optional<float> FloatFromJson(const nlohmann::json& value) {
    if (value.is_number()) {
        return value.get<float>();
    }
    if (!value.is_string()) {
        return std::nullopt;
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text == "nan") {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (text == "inf" || text == "-inf") {
        float inf = std::numeric_limits<float>::infinity();
        return text == "inf" ? inf : -inf;
    }
    return std::nullopt;
}

// The int a JSON integer holds; none when it is not an integer or no int can hold it.
std::optional<int> IntFromJson(const nlohmann::json& value) {
    // Taken first because is_number_integer below is true for unsigned numbers as well, and
    // reading a huge one as signed would turn it negative.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        return number <= std::numeric_limits<int>::max() ? std::optional<int>(int(number))
                                                         : std::nullopt;
    }
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    const auto number = value.get<std::int64_t>();
    const bool fits =
        number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return fits ? std::optional<int>(int(number)) : std::nullopt;
}

}  // namespace

Preferences::Preferences(std::filesystem::path file) : _file(std::move(file)) {
    Load();
}

std::unique_ptr<Preferences>& Preferences::SharedSlot() {
    static std::unique_ptr<Preferences> shared;
    return shared;
}

Preferences& Preferences::Shared() {
    auto& shared = SharedSlot();
    if (!shared) {
        shared = std::make_unique<Preferences>(DataDirectory::Root() / "preferences.json");
    }
    return *shared;
}

void Preferences::ResetShared() {
    SharedSlot().reset();
}

void Preferences::Load() {
    AtomicFile::RemoveLeftovers(_file);
    std::error_code ec;
    if (!std::filesystem::exists(_file, ec)) {
        return;
    }
    std::string error;
    auto bytes = AtomicFile::ReadAll(_file, &error);
    nlohmann::json document;
    if (bytes) {
        document = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
    }
    // Without bytes the document is still null, and text that is not JSON gives a discarded value;
    // neither is an object. Moving the file aside keeps the next Save from replacing it.
    if (!bytes || !document.is_object()) {
        LogLine("Load", "Unreadable preferences " + _file.string() + (error.empty() ? "" : ": ") +
                            error + ", starting empty");
        AtomicFile::MoveAside(_file, ".unreadable");
        return;
    }
    for (const auto& [key, entry] : document.items()) {
        // An entry names exactly one type, so the order of the tests below does not matter. One
        // that is skipped is not in the map and so is gone from the file after the next write.
        if (!entry.is_object() || entry.size() != 1) {
            LogLine("Load", "Skipping malformed entry \"" + key + "\"");
            continue;
        }
        if (auto it = entry.find(kInt); it != entry.end() && IntFromJson(*it)) {
            _values[key] = *IntFromJson(*it);
        } else if (auto f = entry.find(kFloat); f != entry.end() && FloatFromJson(*f)) {
            _values[key] = *FloatFromJson(*f);
        } else if (auto s = entry.find(kString); s != entry.end() && s->is_string()) {
            _values[key] = s->get<std::string>();
        } else {
            LogLine("Load", "Skipping malformed entry \"" + key + "\"");
        }
    }
}

template <typename T>
const T* Preferences::Find(std::string_view key) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return nullptr;
    }
    // get_if gives null when the value is of another type, so GetInt on a stored float 2.0 returns
    // the default instead of converting.
    return std::get_if<T>(&it->second);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

// The type follows the last setter: SetInt over a string makes the key an int. _dirty is raised
// even when the value is the same as before.
void Preferences::Set(std::string_view key, Value value) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        _values.emplace(std::string(key), std::move(value));
    } else {
        it->second = std::move(value);
    }
    _dirty = true;
}

void Preferences::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void Preferences::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Preferences::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = _values.find(key);
    if (it == _values.end()) {
        return;
    }
    _values.erase(it);
    _dirty = true;
}

void Preferences::DeleteAll() {
    // Has to be worked out before clear(), after which the map is empty in any case; clearing an
    // already empty map asks for no write.
    _dirty = _dirty || !_values.empty();
    _values.clear();
}

bool Preferences::NeedsWrite() const {
    if (_dirty) {
        return true;
    }
    // Gone with its folder, or removed: what is in memory is no longer saved.
    std::error_code ec;
    // An empty map without a file is nothing to save; a failed query counts as absent and so leads
    // to a write.
    return !_values.empty() && !std::filesystem::exists(_file, ec);
}

FileStatus Preferences::Save() {
    if (!NeedsWrite()) {
        return {};
    }
    // Starts as an object because an empty map must be written as {}; a null document would be
    // refused by Load.
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value)) {
            document[key] = {{kInt, *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            document[key] = {{kFloat, FloatToJson(*f)}};
        } else {
            document[key] = {{kString, std::get<std::string>(value)}};
        }
    }
    // Keys and strings may hold any bytes; replace invalid UTF-8 rather than fail the save.
    std::string text = document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    FileStatus status = AtomicFile::Replace(
        _file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (!status.ok) {
        LogLine("Save", status.error);
        return status;
    }
    // Cleared only after Replace has succeeded, so a failed Save leaves the changes pending and
    // the next call tries again.
    _dirty = false;
    return status;
}

}  // namespace Platform
