/*
 * Turns the text of an art list into kind and path pairs. Each line is split at its first space,
 * and its path goes through the recursive brace expansion, so one line may yield several entries.
 * A malformed line adds an error and parsing goes on.
 */
#include "artgen/ArtList.h"

#include <sstream>

namespace ArtGen {

std::vector<std::string> ExpandBraces(const std::string& pattern) {
    size_t open = pattern.find('{');
    size_t close = open == std::string::npos ? open : pattern.find('}', open);
    if (close == std::string::npos) {
        return {pattern};
    }
    std::vector<std::string> expanded;
    std::string head = pattern.substr(0, open);
    // Text without a brace pair, even empty text, comes back as one string, so the loop below has
    // a tail to join.
    std::vector<std::string> tails = ExpandBraces(pattern.substr(close + 1));
    std::stringstream choices(pattern.substr(open + 1, close - open - 1));
    for (std::string choice; std::getline(choices, choice, ',');) {
        for (const std::string& tail : tails) {
            expanded.push_back(head + choice + tail);
        }
    }
    return expanded;
}

std::vector<ArtEntry> ParseArtList(const std::string& text, std::vector<std::string>& errors) {
    std::vector<ArtEntry> entries;
    std::stringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Counted before any skipping, so that errors give the line's real number.
        ++number;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        size_t space = line.find(' ');
        if (space == std::string::npos || space + 1 >= line.size()) {
            errors.push_back("line " + std::to_string(number) + ": expected \"kind path\"");
            continue;
        }
        for (const std::string& path : ExpandBraces(line.substr(space + 1))) {
            entries.push_back({line.substr(0, space), path});
        }
    }
    return entries;
}

}  // namespace ArtGen
