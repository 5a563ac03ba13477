// A branch condition: a stored call of one Markers operation with literal arguments. At run time
// it is pointed at the season's Markers object and invoked.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Dialogue {

class Markers;

class Condition {
public:
    // The operations a condition may call. EqualTo has a number form and a flag form.
    enum class Operation {
        GreaterThan = 0,
        LessThan = 1,
        EqualToNumber = 2,
        EqualToFlag = 3,
        Set = 4
    };

    static Condition GreaterThan(float value, std::string param);
    static Condition LessThan(float value, std::string param);
    static Condition EqualTo(float value, std::string param);
    static Condition EqualTo(bool value, std::string param);
    static Condition Set(std::string value, std::string set_param);

    // Calls the operation on `target` and returns its result.
    bool Invoke(Markers& target) const;

    Operation GetOperation() const { return _operation; }
    // The authored operation name: "GreaterThan", "LessThan", "EqualTo" or "Set".
    std::string_view CallName() const;
    // The operation's name-parameter (the relationship or flag it reads or writes).
    const std::string& Param() const { return _param; }
    float NumberArgument() const { return _number; }
    bool FlagArgument() const { return _flag; }
    const std::string& TextArgument() const { return _text; }

    bool operator==(const Condition&) const = default;

private:
    Condition(Operation operation, std::string param)
        : _operation(operation), _param(std::move(param)) {}

    Operation _operation;
    std::string _param;
    float _number = 0.0f;
    bool _flag = false;
    std::string _text;
};

}  // namespace Dialogue
