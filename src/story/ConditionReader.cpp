/*
 * Reads one condition from a JSON object with a "call" name and an "args" pair of value and
 * parameter name. Read checks the name first, then the shape of the pair, then lets FromArguments
 * match the value's type to the operation. A fault is logged through the FieldReader and gives no
 * condition.
 */
#include "story/ConditionReader.h"

#include <cmath>
#include <limits>
#include <string>

namespace Dialogue {

namespace {

// The range is checked on the double before narrowing, because converting a value beyond the float
// range is undefined. 1e39 is refused, for example.
bool IsFloat(const Json& value) {
    if (!value.is_number()) {
        return false;
    }
    const auto number = value.get<double>();
    return std::isfinite(number) && std::fabs(number) <= std::numeric_limits<float>::max();
}

// Picks the operation by name and value type together; none means the type does not fit. EqualTo
// accepts a number or a boolean, and JSON keeps those apart: 1 compares as a float, true as a
// bool.
std::optional<Condition> FromArguments(const std::string& call, const Json& value,
                                       const std::string& param) {
    if (call == "GreaterThan" && IsFloat(value)) {
        return Condition::GreaterThan(value.get<float>(), param);
    }
    if (call == "LessThan" && IsFloat(value)) {
        return Condition::LessThan(value.get<float>(), param);
    }
    if (call == "EqualTo" && IsFloat(value)) {
        return Condition::EqualTo(value.get<float>(), param);
    }
    if (call == "EqualTo" && value.is_boolean()) {
        return Condition::EqualTo(value.get<bool>(), param);
    }
    if (call == "Set" && value.is_string()) {
        return Condition::Set(value.get<std::string>(), param);
    }
    return std::nullopt;
}

// The last line serves GreaterThan and LessThan, so the name must have passed IsKnownCall.
const char* Signature(const std::string& call) {
    if (call == "EqualTo") {
        return "(value: number or true/false, param: string)";
    }
    if (call == "Set") {
        return "(value: string, set_param: string)";
    }
    return "(value: number, param: string)";
}

bool IsKnownCall(const std::string& call) {
    return call == "GreaterThan" || call == "LessThan" || call == "EqualTo" || call == "Set";
}

}  // namespace

std::optional<Condition> ConditionReader::Read(FieldReader& fields) {
    // Both fields are fetched before any check, so a later ReportUnknownFields knows "args" even
    // when "call" is wrong.
    const Json* call = fields.Raw("call");
    const Json* args = fields.Raw("args");
    if (call == nullptr || !call->is_string()) {
        fields.Error(fields.FieldName("call") + " must name a Markers operation");
        return std::nullopt;
    }
    const std::string& name = call->get_ref<const std::string&>();
    if (!IsKnownCall(name)) {
        fields.Error(fields.FieldName("call") + ": unknown condition operation \"" + name +
                     "\" (expected \"GreaterThan\", \"LessThan\", \"EqualTo\" or \"Set\")");
        return std::nullopt;
    }
    // Built once for the two failures below: a badly shaped list and a value of the wrong type.
    const std::string wrongArguments =
        fields.FieldName("args") + ": " + name + " takes " + Signature(name);
    // The checks run left to right: the size is known to be 2 before the second element is
    // touched.
    if (args == nullptr || !args->is_array() || args->size() != 2 || !(*args)[1].is_string()) {
        fields.Error(wrongArguments);
        return std::nullopt;
    }
    std::optional<Condition> condition =
        FromArguments(name, (*args)[0], (*args)[1].get<std::string>());
    if (!condition) {
        fields.Error(wrongArguments);
    }
    return condition;
}

}  // namespace Dialogue
