// Typed field reads with a message for every field of the wrong type.
#include "story/loading/FieldReader.h"

#include <cmath>
#include <limits>

namespace Dialogue {

// Reads typed values out of one JSON object and logs a message when a value does not fit. The
// typed getters go through Raw, which records the key, and ReportUnknownFields later compares the
// object's fields with those records, so it must run after the last read. A wrong type is logged
// and yields the same default as a missing field; callers that need to tell the two apart must
// look at the log.
FieldReader::FieldReader(JsonObject object, ProblemLog& log, std::string nodeId, std::string path)
    : _object(object), _log(log), _nodeId(std::move(nodeId)), _path(std::move(path)) {}

// The key is recorded before the lookup and kept as a view, not a copy.
std::optional<JsonValue> FieldReader::Raw(std::string_view key) {
    _known.push_back(key);
    JsonValue value;
    if (_object.at_key(key).get(value) != simdjson::SUCCESS || value.is_null()) {
        return std::nullopt;
    }
    return value;
}

std::string FieldReader::String(std::string_view key) {
    const std::optional<JsonValue> value = Raw(key);
    if (!value) {
        return {};
    }
    std::string_view text;
    if (value->get_string().get(text) != simdjson::SUCCESS) {
        Error(FieldName(key) + " must be a string");
        return {};
    }
    return std::string(text);
}

int32_t FieldReader::Int(std::string_view key) {
    const std::optional<JsonValue> value = Raw(key);
    if (!value) {
        return 0;
    }
    // 3.0 is refused because JSON numbers with a fraction part are not parsed as integers.
    // 3000000000 fits 64 bits but exceeds 2147483647, so the range check stops it before the cast
    // could change its value.
    int64_t number = 0;
    if (value->is_int64() && value->get_int64().get(number) == simdjson::SUCCESS &&
        number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
        return static_cast<int32_t>(number);
    }
    Error(FieldName(key) + " must be a 32-bit integer");
    return 0;
}

float FieldReader::Float(std::string_view key) {
    const std::optional<JsonValue> value = Raw(key);
    if (!value) {
        return 0.0f;
    }
    if (const std::optional<float> number = AsFloat(*value)) {
        return *number;
    }
    Error(FieldName(key) + " must be a number within the float range");
    return 0.0f;
}

bool FieldReader::Bool(std::string_view key) {
    const std::optional<JsonValue> value = Raw(key);
    if (!value) {
        return false;
    }
    bool flag = false;
    if (value->get_bool().get(flag) != simdjson::SUCCESS) {
        Error(FieldName(key) + " must be true or false");
        return false;
    }
    return flag;
}

// One element that is not a string empties the whole result, so callers never see a partial list.
std::vector<std::string> FieldReader::Strings(std::string_view key) {
    std::vector<std::string> items;
    const std::optional<JsonValue> value = Raw(key);
    if (!value) {
        return items;
    }
    JsonArray list;
    if (value->get_array().get(list) != simdjson::SUCCESS) {
        Error(FieldName(key) + " must be a list of strings");
        return items;
    }
    for (const JsonValue element : list) {
        std::string_view text;
        if (element.get_string().get(text) != simdjson::SUCCESS) {
            Error(FieldName(key) + " must be a list of strings");
            return {};
        }
        items.emplace_back(text);
    }
    return items;
}

// Fields are compared by exact name, so "name" is reported when only "Name" was asked for. The
// result is a warning and does not stop the load.
void FieldReader::ReportUnknownFields() {
    for (const auto field : _object) {
        bool known = false;
        for (const std::string_view name : _known) {
            known = known || name == field.key;
        }
        if (!known) {
            _log.Warning(_nodeId, "unknown field " + FieldName(field.key) + " is ignored");
        }
    }
}

void FieldReader::Error(std::string message) {
    _log.Error(_nodeId, std::move(message));
}

// The path brings its own separator: "answers[1]." and "cost" give "answers[1].cost".
std::string FieldReader::FieldName(std::string_view key) const {
    std::string name = _path;
    name += key;
    return name;
}

// Integers are accepted too and converted. The range is checked before the cast, since converting
// a double beyond the float range is undefined; 1e39 is therefore refused.
std::optional<float> FieldReader::AsFloat(JsonValue value) {
    double number = 0.0;
    if (!value.is_number() || value.get_double().get(number) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(number);
}

std::string FieldReader::Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Two names are joined by `last` alone, without a comma; one name stands by itself, and no names
// give an empty string.
std::string FieldReader::QuotedNames(std::span<const std::string_view> names,
                                     std::string_view last) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            if (i + 1 == names.size()) {
                text += ' ';
                text += last;
                text += ' ';
            } else {
                text += ", ";
            }
        }
        text += Quoted(names[i]);
    }
    return text;
}

}  // namespace Dialogue
