// The two ways of choosing.
#include "qa/Chooser.h"

namespace Qa {

// A single option is answered without drawing from the generator.
int RandomChooser::Choose(int options) {
    return options <= 1 ? 0 : std::uniform_int_distribution<int>(0, options - 1)(_random);
}

int PathChooser::Choose(int options) {
    const std::size_t at = _taken.size();
    // Past the prefix, the first option is taken.
    const int choice = at < _prefix.size() && _prefix[at] < options ? _prefix[at] : 0;
    _taken.emplace_back(choice, options);
    return choice;
}

bool PathChooser::Next() {
    // Drops choices with no option left: after (0 of 2), (1 of 2) the last goes and the next
    // prefix is {1}.
    while (!_taken.empty() && _taken.back().first + 1 >= _taken.back().second) {
        _taken.pop_back();
    }
    if (_taken.empty()) {
        return false;
    }
    _prefix.clear();
    for (const auto& [choice, options] : _taken) {
        _prefix.push_back(choice);
    }
    ++_prefix.back();
    _taken.clear();
    return true;
}

}  // namespace Qa
