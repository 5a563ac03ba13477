/*
 * Converts untyped values into typed holder values by probing for each accepted kind in turn.
 * Numbers then pass through shared rounding and narrowing helpers, which check the range before
 * they write the result. Texts go through a visitor over all kinds instead, and any kind without a
 * rule ends in one common error that names the kind and the target.
 */
#include "data/values/ValueConversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

DataResult CannotConvert(const UntypedValue& value, std::string_view target) {
    std::string text = "cannot convert a ";
    text += value.KindName();
    text += " to ";
    text += target;
    return DataResult::Failure(std::move(text));
}

// Gives the fewest digits that read back as the same number. It is a template so that a float is
// printed as a float: 0.1f gives "0.1", while widening it to double first would give
// "0.10000000149011612".
template <typename Number>
std::string ShortestText(Number number) {
    char text[64];
    auto [end, error] = std::to_chars(text, text + sizeof text, number);
    return std::string(text, error == std::errc() ? end : text);
}

// Writes the text form of a scalar into `out`; false for collections.
struct TextVisitor {
    NullableString& out;
    bool operator()(std::monostate) const { return out = std::nullopt, true; }
    bool operator()(bool flag) const { return out = flag ? "true" : "false", true; }
    bool operator()(int64_t integer) const { return out = std::to_string(integer), true; }
    bool operator()(float number) const { return out = ShortestText(number), true; }
    bool operator()(double number) const { return out = ShortestText(number), true; }
    bool operator()(const std::string& text) const { return out = text, true; }
    bool operator()(const DateTime& time) const { return out = time.ToIsoText(), true; }
    // The exact overloads above win over this template, so only the shared-pointer collections
    // land here and `out` stays untouched.
    bool operator()(const auto&) const { return false; }
};

}  // namespace

DataResult ValueConversion::RoundToInt32(double number, int32_t& out) {
    if (!std::isfinite(number)) {
        return DataResult::Failure("cannot convert a non-finite number to an integer");
    }
    // Floor leaves a fraction from 0 up to 1 for negative numbers too, so one test covers both
    // signs. 2.5 floors to the even 2 and stays, 3.5 floors to 3 and becomes 4, and -2.5 floors to
    // -3 and becomes -2.
    double rounded = std::floor(number);
    const double fraction = number - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    // Checked after rounding and before the cast, which is undefined out of range: 2147483647.4
    // passes as 2147483647, but 2147483647.5 rounds up to 2147483648 and fails.
    if (rounded < std::numeric_limits<int32_t>::min() ||
        rounded > std::numeric_limits<int32_t>::max()) {
        return DataResult::Failure(ShortestText(number) + " is outside the 32-bit integer range");
    }
    out = static_cast<int32_t>(rounded);
    return DataResult::Success();
}

DataResult ValueConversion::NarrowToInt32(int64_t integer, int32_t& out) {
    if (integer < std::numeric_limits<int32_t>::min() ||
        integer > std::numeric_limits<int32_t>::max()) {
        return DataResult::Failure(std::to_string(integer) +
                                   " is outside the 32-bit integer range");
    }
    out = static_cast<int32_t>(integer);
    return DataResult::Success();
}

DataResult ValueConversion::NarrowToFloat(double number, float& out) {
    // A float holder that overflowed would be written as a text JSON cannot hold.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max()) {
        // NaN compares false against any limit, so the finite test above is what brings it here.
        return DataResult::Failure(ShortestText(number) + " is outside the float range");
    }
    out = static_cast<float>(number);
    return DataResult::Success();
}

DataResult ValueConversion::To(const UntypedValue& value, int32_t& out) {
    if (const int64_t* integer = value.As<int64_t>()) {
        return NarrowToInt32(*integer, out);
    }
    if (const double* number = value.As<double>()) {
        return RoundToInt32(*number, out);
    }
    if (const float* number = value.As<float>()) {
        return RoundToInt32(*number, out);
    }
    return CannotConvert(value, "an integer");
}

DataResult ValueConversion::To(const UntypedValue& value, float& out) {
    double number = 0.0;
    if (const int64_t* integer = value.As<int64_t>()) {
        // Large integers lose precision rather than fail: 16777217 ends up as the float 16777216.
        number = static_cast<double>(*integer);
    } else if (const double* real = value.As<double>()) {
        number = *real;
    } else if (const float* single = value.As<float>()) {
        number = *single;
    } else {
        return CannotConvert(value, "a float");
    }
    return NarrowToFloat(number, out);
}

DataResult ValueConversion::To(const UntypedValue& value, bool& out) {
    if (const bool* flag = value.As<bool>()) {
        out = *flag;
        return DataResult::Success();
    }
    return CannotConvert(value, "a boolean");
}

DataResult ValueConversion::To(const UntypedValue& value, NullableString& out) {
    if (std::visit(TextVisitor{out}, value.Get())) {
        return DataResult::Success();
    }
    return CannotConvert(value, "a text");
}
