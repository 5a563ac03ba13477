/*
 * Reads typed fields from one JSON object and logs wrong values instead of throwing. The typed
 * getters go through Raw, which notes each key asked for; ReportUnknownFields then warns about the
 * rest, so it belongs after the last read. A missing or null field is not an error and gives zero,
 * false or an empty value. A wrong one gives the same value, so only the log tells the two apart.
 */
#include "story/FieldReader.h"

#include <cmath>
#include <limits>

namespace Dialogue {

FieldReader::FieldReader(const Json& object, ProblemLog& log, std::string nodeId, std::string path)
    : _object(object), _log(log), _nodeId(std::move(nodeId)), _path(std::move(path)) {}

// Notes the key even when the field is absent. An explicit null counts as absent, so callers test
// only for a null pointer.
const Json* FieldReader::Raw(std::string_view key) {
    _known.emplace_back(key);
    const auto it = _object.find(std::string(key));
    if (it == _object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

std::string FieldReader::String(std::string_view key) {
    const Json* value = Raw(key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_string()) {
        Error(FieldName(key) + " must be a string");
        return {};
    }
    return value->get<std::string>();
}

// Accepts whole numbers from -2147483648 to 2147483647. A number written as 1.0 is a float in JSON
// and is refused.
int32_t FieldReader::Int(std::string_view key) {
    const Json* value = Raw(key);
    if (value == nullptr) {
        return 0;
    }
    // Unsigned values are compared as unsigned first: read as int64_t, a value above that type's
    // range would turn negative and could pass the check. One that is too large, such as
    // 2147483648, falls through to the error.
    if (value->is_number_unsigned()) {
        const auto number = value->get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
            return static_cast<int32_t>(number);
        }
    } else if (value->is_number_integer()) {
        const auto number = value->get<int64_t>();
        if (number >= std::numeric_limits<int32_t>::min() &&
            number <= std::numeric_limits<int32_t>::max()) {
            return static_cast<int32_t>(number);
        }
    }
    Error(FieldName(key) + " must be a 32-bit integer");
    return 0;
}

float FieldReader::Float(std::string_view key) {
    const Json* value = Raw(key);
    if (value == nullptr) {
        return 0.0f;
    }
    if (value->is_number()) {
        const auto number = value->get<double>();
        // Checked as a double before narrowing, so 1e39 is an error rather than an undefined
        // conversion. Precision may still be lost: 0.1 becomes the nearest float.
        if (std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max()) {
            return static_cast<float>(number);
        }
    }
    Error(FieldName(key) + " must be a number within the float range");
    return 0.0f;
}

bool FieldReader::Bool(std::string_view key) {
    const Json* value = Raw(key);
    if (value == nullptr) {
        return false;
    }
    if (!value->is_boolean()) {
        Error(FieldName(key) + " must be true or false");
        return false;
    }
    return value->get<bool>();
}

// All or nothing: one element that is not a string gives an empty list and a single error, even if
// strings came before it.
std::vector<std::string> FieldReader::Strings(std::string_view key) {
    std::vector<std::string> items;
    const Json* list = Raw(key);
    if (list == nullptr) {
        return items;
    }
    if (!list->is_array()) {
        Error(FieldName(key) + " must be a list of strings");
        return items;
    }
    for (const Json& element : *list) {
        if (!element.is_string()) {
            Error(FieldName(key) + " must be a list of strings");
            return {};
        }
        items.push_back(element.get<std::string>());
    }
    return items;
}

// Warns about keys never passed to Raw, which catches misspelt names. These are warnings, so they
// do not make a build fail.
void FieldReader::ReportUnknownFields() {
    for (const auto& [key, value] : _object.items()) {
        bool known = false;
        for (const std::string& name : _known) {
            known = known || name == key;
        }
        if (!known) {
            _log.Warning(_nodeId, "unknown field " + FieldName(key) + " is ignored");
        }
    }
}

void FieldReader::Error(std::string message) {
    _log.Error(_nodeId, std::move(message));
}

// Puts the path in front of the key as it is, so the path must bring its own separator: "a." and
// "b" give "a.b".
std::string FieldReader::FieldName(std::string_view key) const {
    return _path + std::string(key);
}

// Joins names for a message: two give "a" or "b", three give "a", "b" or "c", and none gives an
// empty text.
std::string FieldReader::Names(std::span<const std::string_view> names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The first name gets no separator and the last gets "or"; testing for the first one first
        // keeps a single name free of both.
        text += i == 0 ? "" : (i + 1 == names.size() ? " or " : ", ");
        text += "\"" + std::string(names[i]) + "\"";
    }
    return text;
}

}  // namespace Dialogue
