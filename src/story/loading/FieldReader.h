// Reads the fields of one object of an authored JSON file into typed values, turning every
// problem into a message that names the file, the node and the field ("answers[1].cost must be
// an integer"). A missing or null field takes the type's default, so writers only spell out what
// they set. Fields nobody asked for are reported as unknown, which catches misspelt names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "story/loading/ContentProblem.h"
#include "story/loading/ContentText.h"

namespace Dialogue {

class FieldReader {
public:
    // `path` prefixes field names in messages ("" for a node, "answers[1]." for a record in it).
    // The object's document must outlive the reader.
    FieldReader(JsonObject object, ProblemLog& log, std::string nodeId, std::string path = {});

    // The field's JSON value, or none when it is missing or null. Marks the field as known;
    // `key` must outlive the reader (field names are literals).
    std::optional<JsonValue> Raw(std::string_view key);

    std::string String(std::string_view key);
    int32_t Int(std::string_view key);
    float Float(std::string_view key);
    bool Bool(std::string_view key);
    std::vector<std::string> Strings(std::string_view key);

    // One of `names` (each paired with its value); `fallback` when missing or unknown.
    template <typename E>
    E Enum(std::string_view key, std::span<const std::pair<std::string_view, E>> names, E fallback);

    // A list of objects, each read by `readOne(FieldReader&) -> std::optional<T>`. Elements that
    // are not objects, or that readOne rejects, are reported and left out.
    template <typename T, typename ReadOne>
    std::vector<T> Objects(std::string_view key, ReadOne readOne);

    // Warns about every field of the object that no read asked for.
    void ReportUnknownFields();

    void Error(std::string message);
    // "path" followed by `key`: the field's name as messages show it.
    std::string FieldName(std::string_view key) const;
    const std::string& NodeId() const { return _nodeId; }
    ProblemLog& Log() { return _log; }

    // A number that fits a 32-bit float, as authored numbers must.
    static std::optional<float> AsFloat(JsonValue value);
    // `text` in double quotes, as messages show names.
    static std::string Quoted(std::string_view text);
    // `names` quoted and joined, the last two by `last`: "a", "b" or "c".
    static std::string QuotedNames(std::span<const std::string_view> names,
                                   std::string_view last = "or");

private:
    template <typename E>
    static std::vector<std::string_view> Keys(
        std::span<const std::pair<std::string_view, E>> names);

    JsonObject _object;
    ProblemLog& _log;
    std::string _nodeId;
    std::string _path;
    std::vector<std::string_view> _known;
};

template <typename E>
std::vector<std::string_view> FieldReader::Keys(
    std::span<const std::pair<std::string_view, E>> names) {
    std::vector<std::string_view> keys;
    for (const auto& [name, value] : names) {
        keys.push_back(name);
    }
    return keys;
}

template <typename E>
E FieldReader::Enum(std::string_view key, std::span<const std::pair<std::string_view, E>> names,
                    E fallback) {
    const std::optional<JsonValue> value = Raw(key);
    if (!value) {
        return fallback;
    }
    std::string_view text;
    if (value->get_string().get(text) == simdjson::SUCCESS) {
        for (const auto& [name, result] : names) {
            if (name == text) {
                return result;
            }
        }
    }
    Error(FieldName(key) + " must be one of " + QuotedNames(Keys<E>(names)));
    return fallback;
}

template <typename T, typename ReadOne>
std::vector<T> FieldReader::Objects(std::string_view key, ReadOne readOne) {
    std::vector<T> items;
    const std::optional<JsonValue> value = Raw(key);
    if (!value) {
        return items;
    }
    JsonArray list;
    if (value->get_array().get(list) != simdjson::SUCCESS) {
        Error(FieldName(key) + " must be a list");
        return items;
    }
    std::size_t index = 0;
    for (const JsonValue element : list) {
        const std::string itemName = FieldName(key) + "[" + std::to_string(index++) + "]";
        JsonObject object;
        if (element.get_object().get(object) != simdjson::SUCCESS) {
            Error(itemName + " must be an object");
            continue;
        }
        FieldReader item(object, _log, _nodeId, itemName + ".");
        std::optional<T> read = readOne(item);
        item.ReportUnknownFields();
        if (read) {
            items.push_back(std::move(*read));
        }
    }
    return items;
}

}  // namespace Dialogue
