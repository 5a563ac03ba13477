// Making and invoking stored condition calls.
#include "story/graph/Condition.h"

#include "story/graph/Markers.h"

namespace Dialogue {

// Fills only the argument that its operation reads. The others keep their defaults, so equality of
// two such conditions rests on operation, name and this value alone.
Condition Condition::GreaterThan(float value, std::string param) {
    Condition condition(Operation::GreaterThan, std::move(param));
    condition._number = value;
    return condition;
}

Condition Condition::LessThan(float value, std::string param) {
    Condition condition(Operation::LessThan, std::move(param));
    condition._number = value;
    return condition;
}

Condition Condition::EqualTo(float value, std::string param) {
    Condition condition(Operation::EqualToNumber, std::move(param));
    condition._number = value;
    return condition;
}

// Callers need an exact bool or float here: an int or double literal converts equally well to both
// overloads and does not compile.
Condition Condition::EqualTo(bool value, std::string param) {
    Condition condition(Operation::EqualToFlag, std::move(param));
    condition._flag = value;
    return condition;
}

// The text is kept unparsed; Markers::Set decides at each call whether it is a number or a flag.
Condition Condition::Set(std::string value, std::string set_param) {
    Condition condition(Operation::Set, std::move(set_param));
    condition._text = std::move(value);
    return condition;
}

// The target cannot be const even for comparisons, since a numeric one adds a missing relationship
// as 0. Invoking a numeric Set twice adds its amount twice.
bool Condition::Invoke(Markers& target) const {
    switch (_operation) {
        case Operation::GreaterThan:
            return target.GreaterThan(_number, _param);
        case Operation::LessThan:
            return target.LessThan(_number, _param);
        case Operation::EqualToNumber:
            return target.EqualTo(_number, _param);
        case Operation::EqualToFlag:
            return target.EqualTo(_flag, _param);
        case Operation::Set:
            return target.Set(_text, _param);
    }
    // Reached only if the operation holds a value outside the enumerators; the condition then
    // fails.
    return false;
}

std::string_view Condition::CallName() const {
    switch (_operation) {
        case Operation::GreaterThan:
            return "GreaterThan";
        case Operation::LessThan:
            return "LessThan";
        case Operation::EqualToNumber:
        case Operation::EqualToFlag:
            return "EqualTo";
        case Operation::Set:
            return "Set";
    }
    return "";
}

}  // namespace Dialogue
