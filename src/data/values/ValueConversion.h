// The conversion rules of the tracked holders: how an untyped value becomes a stored integer,
// float, boolean or text. A value that does not convert is an error result and `out` is left as
// it was, so a holder fed a bad value keeps its old value and flag.
#pragma once

#include <cstdint>

#include "data/values/DataResult.h"
#include "data/values/UntypedValue.h"

class ValueConversion {
public:
    // An integer of any width within the 32-bit range; a number with a fraction is rounded to
    // the nearest integer, ties to even. Null, booleans and texts do not convert.
    static DataResult To(const UntypedValue& value, int32_t& out);
    // Any finite number within the float range.
    static DataResult To(const UntypedValue& value, float& out);
    // A boolean only.
    static DataResult To(const UntypedValue& value, bool& out);
    // A text as it is; null stays null; a number or a boolean becomes its JSON text; a date-time
    // becomes its ISO text (2024-05-01T10:00:00Z).
    static DataResult To(const UntypedValue& value, NullableString& out);

    // The number rules on their own, for readers that already hold a typed number.
    // Half-to-even rounding of a finite `number` into the 32-bit range, or an error.
    static DataResult RoundToInt32(double number, int32_t& out);
    static DataResult NarrowToInt32(int64_t integer, int32_t& out);
    static DataResult NarrowToFloat(double number, float& out);
};
