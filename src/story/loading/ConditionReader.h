// Reads an authored branch condition, {"call": "GreaterThan", "args": [3, "kai"]}: the name of a
// Markers operation and its literal arguments, checked against the operation's signature.
#pragma once

#include <optional>

#include "story/graph/Condition.h"
#include "story/loading/FieldReader.h"

namespace Dialogue {

class ConditionReader {
public:
    // The condition, or none (with the problem logged) when the call is unknown or its arguments
    // do not fit: GreaterThan, LessThan and EqualTo take (number, string), EqualTo also (bool,
    // string), Set takes (string, string).
    static std::optional<Condition> Read(FieldReader& fields);
};

}  // namespace Dialogue
