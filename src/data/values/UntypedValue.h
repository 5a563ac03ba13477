// The one untyped value of the player data layer: what a tracked holder hands out (TryGet) and
// takes in (TrySet), and what the storage walk collects. Collections are held by shared pointer
// because a holder hands out its inner collection itself, not a copy: a list obtained through
// TryGet sees later changes made through the holder.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/values/DateTime.h"
#include "data/values/OrderedMap.h"

struct Purchase;
struct EpisodeData;
class UntypedValue;

// A stored text may be null (an unset timer, for one), which the document writes as null.
using NullableString = std::optional<std::string>;
using StringList = std::vector<NullableString>;
using PurchaseList = std::vector<Purchase>;
using EpisodeDict = OrderedMap<std::string, EpisodeData>;
using UntypedDict = OrderedMap<std::string, UntypedValue>;

class UntypedValue {
public:
    using Variant =
        std::variant<std::monostate, bool, int64_t, float, double, std::string, DateTime,
                     std::shared_ptr<StringList>, std::shared_ptr<PurchaseList>,
                     std::shared_ptr<EpisodeDict>, std::shared_ptr<UntypedDict>>;

    UntypedValue() = default;  // null
    UntypedValue(std::nullptr_t) {}
    UntypedValue(bool value) : _value(value) {}
    UntypedValue(int32_t value) : _value(int64_t{value}) {}
    UntypedValue(int64_t value) : _value(value) {}
    UntypedValue(float value) : _value(value) {}
    UntypedValue(double value) : _value(value) {}
    UntypedValue(std::string value) : _value(std::move(value)) {}
    UntypedValue(std::string_view value) : _value(std::string(value)) {}
    UntypedValue(const char* value) : _value(std::string(value)) {}
    UntypedValue(const NullableString& value);
    UntypedValue(DateTime value) : _value(value) {}
    UntypedValue(std::shared_ptr<StringList> value) : _value(std::move(value)) {}
    UntypedValue(std::shared_ptr<PurchaseList> value) : _value(std::move(value)) {}
    UntypedValue(std::shared_ptr<EpisodeDict> value) : _value(std::move(value)) {}
    UntypedValue(std::shared_ptr<UntypedDict> value) : _value(std::move(value)) {}

    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }

    // The value as T, or nullptr when it holds another kind.
    template <typename T>
    const T* As() const {
        return std::get_if<T>(&_value);
    }

    const Variant& Get() const { return _value; }

    // "null", "boolean", "integer", "number", "text", "date-time", "list", "dictionary": for
    // error texts.
    std::string_view KindName() const;

private:
    Variant _value;
};
