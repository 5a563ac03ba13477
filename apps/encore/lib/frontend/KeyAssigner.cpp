// Stable key letters for buttons, digits for answers.
#include "frontend/KeyAssigner.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace Frontend {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The letters a button would like, best first: the first letters of its label's words, the
// label's other letters, then the whole alphabet.
std::string PreferredLetters(const std::string& label, const char* alphabet) {
    std::string preferred;
    const auto add = [&](char c) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'z' && c != 'q' && preferred.find(c) == std::string::npos) {
            preferred += c;
        }
    };
    for (size_t i = 0; i < label.size(); ++i) {
        if (i == 0 || label[i - 1] == ' ') {
            add(label[i]);
        }
    }
    for (char c : label) {
        add(c);
    }
    for (const char* c = alphabet; *c != 0; ++c) {
        add(*c);
    }
    return preferred;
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

char KeyAssigner::NewLetter(const Button& button, const std::string& taken) const {
    std::set<char> kept;
    for (const auto& [identity, letter] : _letters) {
        kept.insert(letter);
    }
    const std::string preferred = PreferredLetters(button.label, kLetters);
    for (char c : preferred) {
        if (taken.find(c) == std::string::npos && !kept.count(c)) {
            return c;
        }
    }
    for (char c : preferred) {
        if (taken.find(c) == std::string::npos) {
            return c;
        }
    }
    return 0;
}

std::vector<char> KeyAssigner::Assign(const std::vector<Button>& buttons) {
    std::vector<char> keys(buttons.size(), 0);
    std::string taken;
    // Known buttons first, so that a newcomer never takes a letter that is on screen already.
    std::vector<size_t> newcomers;
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (char digit = AnswerDigit(buttons[i].name); digit != 0) {
            keys[i] = digit;
            continue;
        }
        auto known = _letters.find(buttons[i].identity);
        if (known != _letters.end() && taken.find(known->second) == std::string::npos) {
            keys[i] = known->second;
            taken += known->second;
            continue;
        }
        newcomers.push_back(i);
    }
    for (size_t i : newcomers) {
        const char letter = NewLetter(buttons[i], taken);
        if (letter == 0) {
            continue;
        }
        // A letter taken from a button that is not on screen is that button's no more.
        for (auto it = _letters.begin(); it != _letters.end();) {
            it = it->second == letter ? _letters.erase(it) : std::next(it);
        }
        _letters[buttons[i].identity] = letter;
        keys[i] = letter;
        taken += letter;
    }
    return keys;
}

}  // namespace Frontend
