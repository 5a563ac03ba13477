/*
 * Turns the text of a request into a RequestBody, stopping at the first problem and describing it
 * in `error`. Parse checks the JSON, then the member names, the id and finally the options. The
 * body may be partly filled when an error is returned, so callers must look at `error` first.
 */
#include "server/RequestBody.h"

namespace EncoreServer {

namespace {

// Works on single bytes with explicit ASCII ranges, so the locale has no influence and the bytes
// of a non-ASCII UTF-8 letter are refused.
bool IdCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-' || c == ':' || c == '@' || c == '+' || c == '=';
}

// Reads "options": the two flags, and the maps the protocol defines but never fills.
std::string ReadOptions(const Json& options, RequestBody& body) {
    // A null counts as no options: both flags keep their default of false.
    if (options.is_null()) {
        return {};
    }
    if (!options.is_object()) {
        return "\"options\" must be an object";
    }
    for (const auto& [key, value] : options.items()) {
        if (key == "boolResponse" || key == "insert") {
            if (!value.is_boolean()) {
                return "option \"" + key + "\" must be true or false";
            }
            (key == "insert" ? body.insert : body.boolResponse) = value.get<bool>();
        } else if (key == "project" || key == "unset") {
            // The shape is checked, but the content is neither kept nor reported.
            if (!value.is_null() && !value.is_object()) {
                return "option \"" + key + "\" must be an object";
            }
        } else {
            return "unknown option \"" + key + "\"";
        }
    }
    return {};
}

}  // namespace

std::string RequestBody::IdError(std::string_view id) {
    if (id.empty()) {
        return "\"id\" is empty";
    }
    if (id.size() > MaxIdLength) {
        return "\"id\" is longer than " + std::to_string(MaxIdLength) + " characters";
    }
    for (char c : id) {
        if (!IdCharacter(c)) {
            return "\"id\" may hold only letters, digits and . _ - : @ + =";
        }
    }
    return {};
}

RequestBody::Parsed RequestBody::Parse(std::string_view text, int depthLimit) {
    Parsed parsed;
    ParsedJson json = JsonText::Parse(text, depthLimit);
    if (!json.error.empty()) {
        parsed.error = json.error;
        return parsed;
    }
    if (!json.value.is_object()) {
        parsed.error = "body must be a JSON object";
        return parsed;
    }
    // Refuses unknown names rather than ignoring them, so a misspelled "options" cannot silently
    // lose its flags.
    for (auto& [key, value] : json.value.items()) {
        if (key != "id" && key != "data" && key != "options") {
            parsed.error = "unknown member \"" + key + "\" in the body";
            return parsed;
        }
    }
    auto id = json.value.find("id");
    if (id == json.value.end() || !id->is_string()) {
        parsed.error = "\"id\" is missing or not a text";
        return parsed;
    }
    parsed.body.id = id->get<std::string>();
    if (parsed.error = IdError(parsed.body.id); !parsed.error.empty()) {
        return parsed;
    }
    // A "data" of null is still present and is kept as a JSON null, distinct from a body without
    // the member. The value is moved, as the parsed tree is local and `data` is not read from it
    // again.
    if (auto data = json.value.find("data"); data != json.value.end()) {
        parsed.body.data = std::move(*data);
    }
    if (auto options = json.value.find("options"); options != json.value.end()) {
        parsed.error = ReadOptions(*options, parsed.body);
    }
    return parsed;
}

}  // namespace EncoreServer
