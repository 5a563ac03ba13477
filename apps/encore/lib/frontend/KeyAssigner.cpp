// Stable key letters for buttons, digits for answers.
#include "frontend/KeyAssigner.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/engine/GameObject.h"

namespace Frontend {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

char KeyAssigner::AnswerDigit(const std::string& objectName) {
    std::string name = Lower(objectName);
    for (const char* prefix : {"answers", "answer"}) {
        const std::string p = prefix;
        if (name.rfind(p, 0) != 0) {
            continue;
        }
        std::string rest = name.substr(p.size());
        if (!rest.empty() && rest.front() == ' ') {
            rest.erase(0, 1);
        }
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9') {
            return rest[0];
        }
        return 0;
    }
    return 0;
}

char KeyAssigner::FreeLetter() const {
    std::set<char> used;
    for (const auto& [object, letter] : _letters) {
        used.insert(letter);
    }
    for (const char* c = kLetters; *c != 0; ++c) {
        if (!used.count(*c)) {
            return *c;
        }
    }
    return 0;
}

std::vector<char> KeyAssigner::Assign(const std::vector<Engine::GameObject*>& buttons) {
    // Forget the buttons that are gone first, so their letters are free for new ones.
    std::set<Engine::GameObject*> present(buttons.begin(), buttons.end());
    for (auto it = _letters.begin(); it != _letters.end();) {
        it = present.count(it->first) ? std::next(it) : _letters.erase(it);
    }
    std::vector<char> keys;
    keys.reserve(buttons.size());
    for (Engine::GameObject* button : buttons) {
        if (char digit = AnswerDigit(button->name); digit != 0) {
            _letters.erase(button);
            keys.push_back(digit);
            continue;
        }
        auto found = _letters.find(button);
        if (found != _letters.end()) {
            keys.push_back(found->second);
            continue;
        }
        const char letter = FreeLetter();
        if (letter != 0) {
            _letters[button] = letter;
        }
        keys.push_back(letter);
    }
    return keys;
}

}  // namespace Frontend
