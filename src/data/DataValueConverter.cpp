#include "data/DataValueConverter.h"

#include <simdjson.h>

#include "data/NewStorage.h"

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;
using simdjson::dom::object;

DataResult ReadValue(element json, EpisodeData& record);
DataResult ReadValue(element json, SeasonData& record);

std::string_view KindOf(element json) {
    switch (json.type()) {
        case element_type::ARRAY:
            return "list";
        case element_type::OBJECT:
            return "object";
        case element_type::STRING:
            return "text";
        case element_type::BOOL:
            return "boolean";
        case element_type::NULL_VALUE:
            return "null";
        default:
            return "number";
    }
}

DataResult Expected(std::string_view what, element json) {
    std::string text = "expected ";
    text += what;
    text += ", found a ";
    text += KindOf(json);
    return DataResult::Failure(std::move(text));
}

// A scalar as an untyped value. With `rewriteDates`, a text that reads as a date and time
// becomes a date-time, which a text holder stores in the one form the timers use.
DataResult ToUntyped(element json, bool rewriteDates, UntypedValue& out) {
    switch (json.type()) {
        case element_type::STRING: {
            const std::string_view text = json.get_string().value_unsafe();
            if (rewriteDates && text.find('\n') == std::string_view::npos) {
                if (std::optional<DateTime> time = DateTime::ParseIso(text)) {
                    out = *time;
                    return DataResult::Success();
                }
            }
            out = UntypedValue(text);
            return DataResult::Success();
        }
        case element_type::INT64:
            out = json.get_int64().value_unsafe();
            return DataResult::Success();
        case element_type::UINT64:
            // Beyond the 64-bit signed range: only a float holder or a text can take it.
            out = static_cast<double>(json.get_uint64().value_unsafe());
            return DataResult::Success();
        case element_type::DOUBLE:
            out = json.get_double().value_unsafe();
            return DataResult::Success();
        case element_type::BOOL:
            out = json.get_bool().value_unsafe();
            return DataResult::Success();
        case element_type::NULL_VALUE:
            out = UntypedValue();
            return DataResult::Success();
        default:
            return Expected("a single value", json);
    }
}

// A scalar already of the holder's kind, stored without going through an untyped value (story
// flags and relationship values are most of a document). False when `json` is of another kind.
[[gnu::always_inline]] inline bool ReadDirect(element json, DataValue<bool>& holder, DataResult&) {
    bool flag = false;
    if (json.get_bool().get(flag) != simdjson::SUCCESS) {
        return false;
    }
    holder.SetValue(flag);
    return true;
}

[[gnu::always_inline]] inline bool ReadDirect(element json, DataValue<float>& holder,
                                              DataResult& result) {
    double number = 0.0;  // any JSON number
    if (json.get_double().get(number) != simdjson::SUCCESS) {
        return false;
    }
    float stored = 0.0f;
    result = ValueConversion::NarrowToFloat(number, stored);
    if (result) {
        holder.SetValue(stored);
    }
    return true;
}

[[gnu::always_inline]] inline bool ReadDirect(element json, DataValue<int32_t>& holder,
                                              DataResult& result) {
    if (json.type() != element_type::INT64) {
        return false;
    }
    int32_t stored = 0;
    result = ValueConversion::NarrowToInt32(json.get_int64().value_unsafe(), stored);
    if (result) {
        holder.SetValue(stored);
    }
    return true;
}

[[gnu::always_inline]] inline bool ReadDirect(element, DataValue<NullableString>&, DataResult&) {
    return false;  // texts may need the date rewrite
}

template <typename T>
DataResult ReadThroughTrySet(element json, DataValue<T>& holder) {
    UntypedValue value;
    if (DataResult result = ToUntyped(json, true, value); !result) {
        return result;
    }
    return holder.TrySet(value);
}

// Inlined into the loops over flags and relationships, which are most of a document.
template <typename T>
[[gnu::always_inline]] inline DataResult ReadValue(element json, DataValue<T>& holder) {
    DataResult direct = DataResult::Success();
    if (ReadDirect(json, holder, direct)) {
        return direct;
    }
    return ReadThroughTrySet(json, holder);
}

// A list element of a text list: taken as a text as it is, without the date rewrite.
DataResult ReadItem(element json, NullableString& item) {
    if (json.type() == element_type::STRING) {
        item.emplace(json.get_string().value_unsafe());
        return DataResult::Success();
    }
    UntypedValue value;
    if (DataResult result = ToUntyped(json, false, value); !result) {
        return result;
    }
    return ValueConversion::To(value, item);
}

DataResult ReadItem(element json, Purchase& item) {
    object members;
    if (json.get_object().get(members) != simdjson::SUCCESS) {
        return Expected("a purchase object", json);
    }
    for (auto [key, value] : members) {
        UntypedValue scalar;
        if (DataResult result = ToUntyped(value, false, scalar); !result) {
            return std::move(result).Within(key);
        }
        if (key == "node") {
            NullableString node;
            if (DataResult result = ValueConversion::To(scalar, node); !result) {
                return std::move(result).Within(key);
            }
            item.node = node.value_or("");
        } else if (key == "answer") {
            if (DataResult result = ValueConversion::To(scalar, item.answer); !result) {
                return std::move(result).Within(key);
            }
        }
    }
    return DataResult::Success();
}

template <typename T>
DataResult ReadValue(element json, DataValueList<T>& holder) {
    if (json.is_null()) {
        return DataResult::Success();
    }
    simdjson::dom::array items;
    if (json.get_array().get(items) != simdjson::SUCCESS) {
        return Expected("a list", json);
    }
    DataValueList<T> list;
    list.Value()->reserve(items.size());
    size_t index = 0;
    for (element json_item : items) {
        T item{};
        if (DataResult result = ReadItem(json_item, item); !result) {
            return std::move(result).Within("[" + std::to_string(index) + "]");
        }
        list.Add(std::move(item));
        ++index;
    }
    holder = std::move(list);
    return DataResult::Success();
}

// Reads each entry of `json` into `map`, replacing entries of the same key.
// Reads each entry of `json` into `map`, replacing entries of the same key.
template <typename V>
DataResult ReadEntries(object json, OrderedMap<std::string, V>& map) {
    map.Reserve(map.Count() + json.size());
    if (!map.Empty()) {
        // The pre-filled seasons: few entries, each replaced or added by key.
        for (auto [key, value] : json) {
            V entry{};
            if (DataResult result = ReadValue(value, entry); !result) {
                return std::move(result).Within(key);
            }
            map.Set(key, std::move(entry));
        }
        return DataResult::Success();
    }
    // Everything else starts empty and is read in place: building a value aside and moving it in
    // costs more than reading it.
    typename OrderedMap<std::string, V>::Filler filler(map);
    for (auto [key, value] : json) {
        if (DataResult result = ReadValue(value, filler.ValueFor(key)); !result) {
            return std::move(result).Within(key);
        }
    }
    return DataResult::Success();
}

template <typename V>
DataResult ReadValue(element json, OrderedMap<std::string, V>& map) {
    if (json.is_null()) {
        return DataResult::Success();
    }
    object entries;
    if (json.get_object().get(entries) != simdjson::SUCCESS) {
        return Expected("an object", json);
    }
    return ReadEntries(entries, map);
}

template <typename V>
DataResult ReadValue(element json, DataValueDict<std::string, V>& holder) {
    if (json.is_null()) {
        return DataResult::Success();
    }
    object entries;
    if (json.get_object().get(entries) != simdjson::SUCCESS) {
        return Expected("an object", json);
    }
    auto dict = std::make_shared<OrderedMap<std::string, V>>();
    if (DataResult result = ReadEntries(entries, *dict); !result) {
        return result;
    }
    holder.SetValue(std::move(dict));
    return DataResult::Success();
}

// Reads the members of `json` that name fields of `record`; others are ignored.
template <typename Record>
DataResult ReadRecord(object json, Record& record) {
    for (auto [key, value] : json) {
        DataResult result = DataResult::Success();
        bool found = false;
        record.VisitFields([&, key = key, value = value](std::string_view name, auto& field) {
            if (!found && name == key) {
                found = true;
                result = ReadValue(value, field);
            }
        });
        if (!result) {
            return std::move(result).Within(key);
        }
    }
    return DataResult::Success();
}

template <typename Record>
DataResult ReadRecordValue(element json, Record& record) {
    if (json.is_null()) {
        return DataResult::Success();
    }
    object members;
    if (json.get_object().get(members) != simdjson::SUCCESS) {
        return Expected("an object", json);
    }
    return ReadRecord(members, record);
}

DataResult ReadValue(element json, EpisodeData& record) {
    return ReadRecordValue(json, record);
}

DataResult ReadValue(element json, SeasonData& record) {
    return ReadRecordValue(json, record);
}

}  // namespace

struct DataValueConverter::Impl {
    simdjson::dom::parser parser;
};

DataValueConverter::DataValueConverter() : _impl(std::make_unique<Impl>()) {}
DataValueConverter::~DataValueConverter() = default;

DataResult DataValueConverter::ReadResponse(std::string_view json, NewStorage& storage) {
    element root;
    if (auto error = _impl->parser.parse(json.data(), json.size()).get(root)) {
        return DataResult::Failure(std::string("not valid JSON: ") +
                                   simdjson::error_message(error));
    }
    object envelope;
    if (root.get_object().get(envelope) != simdjson::SUCCESS) {
        return Expected("a response object", root);
    }
    std::optional<element> data;
    for (auto [key, value] : envelope) {
        if (key == "data") {
            data = value;
        }
    }
    if (!data) {
        return DataResult::Failure("the response has no data member");
    }
    if (data->is_null()) {
        return DataResult::Failure("the response's data is null");
    }
    object document;
    if (data->get_object().get(document) != simdjson::SUCCESS) {
        return Expected("a storage object", *data).Within("data");
    }
    return ReadRecord(document, storage).Within("data");
}
