/*
 * Turns JSON settings into a Settings value, starting from the defaults and replacing just the
 * members that are present. FromFile reads and parses the text, then hands the result to FromJson,
 * which refuses unknown keys before it looks at the members one by one. Work stops at the first
 * problem, whose text travels in Loaded::error with the path put in front by FromFile. Settings
 * returned beside an error may be partly filled, so a caller has to test the error first.
 */
#include "server/Settings.h"

#include "platform/services/SandboxIdentity.h"

#include <fstream>
#include <sstream>

#include "server/DocumentSchema.h"

namespace EncoreServer {

namespace {

constexpr int SettingsDepthLimit = 32;

// An absent name counts as success and leaves `out` at its default. Fractions are accepted and cut
// to whole seconds, so 1.5 hours gives 5400. The range check comes before the cast, which keeps
// the product far inside long long.
bool ReadHours(const Json& json, const char* name, std::chrono::seconds& out, std::string& error) {
    if (!json.contains(name)) {
        return true;
    }
    const Json& v = json[name];
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 24.0 * 365) {
        error = std::string("\"") + name + "\" must be a number of hours";
        return false;
    }
    out = std::chrono::seconds(static_cast<long long>(v.get<double>() * 3600.0));
    return true;
}

}  // namespace

Settings::Loaded Settings::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {{}, "cannot read settings file \"" + path + "\""};
    }
    std::ostringstream text;
    text << in.rdbuf();
    ParsedJson parsed = JsonText::Parse(text.str(), SettingsDepthLimit);
    if (!parsed.error.empty()) {
        return {{}, "settings file \"" + path + "\": " + parsed.error};
    }
    Loaded loaded = FromJson(parsed.value);
    if (!loaded.error.empty()) {
        loaded.error = "settings file \"" + path + "\": " + loaded.error;
    }
    return loaded;
}

Settings::Loaded Settings::FromJson(const Json& json) {
    Loaded loaded;
    Settings& s = loaded.settings;
    if (!json.is_object()) {
        loaded.error = "settings must be a JSON object";
        return loaded;
    }
    // Done before any member is read, so a misspelt key is reported instead of quietly leaving a
    // default in force.
    for (const auto& [key, value] : json.items()) {
        if (key != "new_document" && key != "ticket_refill_below" && key != "ticket_refill_hours" &&
            key != "free_gem_hours" && key != "timer_tolerance_minutes" && key != "auth" &&
            key != "remote_config" && key != "sign_in_key") {
            loaded.error = "unknown setting \"" + key + "\"";
            return loaded;
        }
    }
    if (json.contains("new_document")) {
        s.newDocument = json["new_document"];
        loaded.error = DocumentSchema::Validate(Shape::Document, s.newDocument, "");
        if (!loaded.error.empty()) {
            loaded.error = "\"new_document\": " + loaded.error;
            return loaded;
        }
    }
    if (json.contains("ticket_refill_below")) {
        const Json& v = json["ticket_refill_below"];
        // The bounds are compared as long long, so the later narrowing to int cannot change the
        // value.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000000) {
            loaded.error = "\"ticket_refill_below\" must be a small whole number";
            return loaded;
        }
        s.refill.ticketLevel = v.get<int>();
    }
    // The || stops at the first failure, so the second call cannot overwrite the first one's
    // error.
    if (!ReadHours(json, "ticket_refill_hours", s.refill.ticketInterval, loaded.error) ||
        !ReadHours(json, "free_gem_hours", s.refill.freeGemDelay, loaded.error)) {
        return loaded;
    }
    if (json.contains("timer_tolerance_minutes")) {
        const Json& v = json["timer_tolerance_minutes"];
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 24 * 60) {
            loaded.error = "\"timer_tolerance_minutes\" must be a number of minutes up to a day";
            return loaded;
        }
        s.refill.timerTolerance =
            std::chrono::seconds(static_cast<long long>(v.get<double>() * 60));
    }
    if (json.contains("auth")) {
        const Json& v = json["auth"];
        if (v != "on" && v != "off") {
            loaded.error = "\"auth\" must be \"on\" or \"off\"";
            return loaded;
        }
        s.auth = v == "on" ? AuthMode::On : AuthMode::Off;
    }
    if (json.contains("sign_in_key")) {
        const Json& v = json["sign_in_key"];
        // The type test must come first, because get<std::string>() throws on a value that is not
        // a string.
        if (!v.is_string() || !Platform::SandboxIdentity::IsUsableKey(v.get<std::string>())) {
            loaded.error = "\"sign_in_key\" must be a text of at least 16 characters";
            return loaded;
        }
        s.signInKey = v.get<std::string>();
    }
    if (json.contains("remote_config")) {
        if (!json["remote_config"].is_object()) {
            loaded.error = "\"remote_config\" must be an object";
            return loaded;
        }
        s.remoteConfig = json["remote_config"];
    }
    return loaded;
}

}  // namespace EncoreServer
