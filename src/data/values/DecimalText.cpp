/*
 * Turns a blank-padded decimal text into an int, giving none for blank, partly numeric or
 * overflowing text.
 */
#include "data/values/DecimalText.h"

#include <charconv>

std::optional<int> DecimalText::Parse(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // from_chars accepts a minus but no plus, so "+5" is stripped to "5"; "+-5" stays whole and
    // fails.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') {
        text.remove_prefix(1);
    }
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}
