// Checking an authored condition against the signature of the operation it names.
#include "story/loading/ConditionReader.h"

#include <string>
#include <vector>

namespace Dialogue {

namespace {

// Builds a Condition from an authored "call" and "args" pair, or logs why it cannot. Read checks
// the operation's name, TwoArguments checks the shape of the list, and this function matches the
// first argument's type to the operation. EqualTo tries a number first and then a boolean. No
// match gives none, which Read turns into a message quoting Signature.
std::optional<Condition> FromArguments(std::string_view call, JsonValue value, std::string param) {
    const std::optional<float> number = FieldReader::AsFloat(value);
    bool flag = false;
    std::string_view text;
    if (call == "GreaterThan" && number) {
        return Condition::GreaterThan(*number, std::move(param));
    }
    if (call == "LessThan" && number) {
        return Condition::LessThan(*number, std::move(param));
    }
    if (call == "EqualTo" && number) {
        return Condition::EqualTo(*number, std::move(param));
    }
    if (call == "EqualTo" && value.get_bool().get(flag) == simdjson::SUCCESS) {
        return Condition::EqualTo(flag, std::move(param));
    }
    if (call == "Set" && value.get_string().get(text) == simdjson::SUCCESS) {
        return Condition::Set(std::string(text), std::move(param));
    }
    return std::nullopt;
}

// The last return serves GreaterThan and LessThan, and would serve any unlisted name too, so call
// it only with a name that IsKnownCall accepts.
const char* Signature(std::string_view call) {
    if (call == "EqualTo") {
        return "(value: number or true/false, param: string)";
    }
    if (call == "Set") {
        return "(value: string, set_param: string)";
    }
    return "(value: number, param: string)";
}

// Keep in step with FromArguments and Signature: a name added only here would pass the name check
// and then have its arguments refused each time.
constexpr std::string_view kCalls[] = {"GreaterThan", "LessThan", "EqualTo", "Set"};

bool IsKnownCall(std::string_view call) {
    for (const std::string_view known : kCalls) {
        if (known == call) {
            return true;
        }
    }
    return false;
}

// The two literal arguments, when `args` is a list of exactly two whose second is a string.
std::optional<std::pair<JsonValue, std::string_view>> TwoArguments(std::optional<JsonValue> args) {
    JsonArray list;
    if (!args || args->get_array().get(list) != simdjson::SUCCESS || list.size() != 2) {
        return std::nullopt;
    }
    JsonValue value;
    std::string_view param;
    // The first argument may be any JSON value here; its type is judged in FromArguments, which
    // knows the operation.
    if (list.at(0).get(value) != simdjson::SUCCESS ||
        list.at(1).get_string().get(param) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return std::pair{value, param};
}

}  // namespace

// Both fields are fetched before the first return, so a bad "call" does not also leave "args" to
// be reported as unknown.
std::optional<Condition> ConditionReader::Read(FieldReader& fields) {
    const std::optional<JsonValue> call = fields.Raw("call");
    const std::optional<JsonValue> args = fields.Raw("args");
    std::string_view name;
    if (!call || call->get_string().get(name) != simdjson::SUCCESS) {
        fields.Error(fields.FieldName("call") + " must name a Markers operation");
        return std::nullopt;
    }
    if (!IsKnownCall(name)) {
        fields.Error(fields.FieldName("call") + ": unknown condition operation \"" +
                     std::string(name) + "\" (expected " + FieldReader::QuotedNames(kCalls) + ")");
        return std::nullopt;
    }
    const auto arguments = TwoArguments(args);
    std::optional<Condition> condition;
    if (arguments) {
        condition = FromArguments(name, arguments->first, std::string(arguments->second));
    }
    // A wrong list shape and a wrong argument type both end here. For "Set" with [3, "kai"] the
    // shape fits, but 3 is not a string, so the message shows the signature of Set.
    if (!condition) {
        fields.Error(fields.FieldName("args") + ": " + std::string(name) + " takes " +
                     Signature(name));
    }
    return condition;
}

}  // namespace Dialogue
