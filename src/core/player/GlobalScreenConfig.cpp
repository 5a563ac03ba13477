/*
 * Turns a pending hub screen into plain text and back. Build writes the fields in a fixed order
 * without escaping, and Parse relies on that order: it splits at line ends, takes the last two
 * pieces as episode and build, and passes the rest to ParseCharacter. A change to one side needs
 * the matching change to the other.
 */
#include "core/player/GlobalScreenConfig.h"

#include <optional>

#include "core/base/Dbg.h"

namespace {

// The pieces are views into the text and must not outlive it. The result is never empty: "" gives
// one empty piece, "a\n" gives "a" and "".
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// "name with spaces type build" → {name, type, build}; none with fewer than three fields.
std::optional<Dialogue::Characters> ParseCharacter(std::string_view line) {
    // For "Anna Lee happy 12" the two searches stop at 14 and 8, giving "Anna Lee", "happy" and
    // "12".
    const size_t buildSpace = line.rfind(' ');
    // A space at 0 is refused here because buildSpace - 1 would wrap round and the next search
    // would cover the whole line.
    if (buildSpace == std::string_view::npos || buildSpace == 0) {
        return std::nullopt;
    }
    const size_t typeSpace = line.rfind(' ', buildSpace - 1);
    if (typeSpace == std::string_view::npos) {
        return std::nullopt;
    }
    Dialogue::Characters character;
    character.img = std::string(line.substr(0, typeSpace));
    character.type = std::string(line.substr(typeSpace + 1, buildSpace - typeSpace - 1));
    character.build = std::string(line.substr(buildSpace + 1));
    return character;
}

}  // namespace

std::string GlobalScreenConfig::Build() const {
    std::string text;
    for (const Dialogue::Characters& c : characters) {
        text += c.img;
        text += ' ';
        text += c.type;
        text += ' ';
        text += c.build;
        text += '\n';
    }
    text += nextEpisode;
    text += '\n';
    text += nextBuild;
    return text;
}

GlobalScreenConfig GlobalScreenConfig::Parse(std::string_view text) {
    GlobalScreenConfig config;
    const std::vector<std::string_view> lines = SplitLines(text);
    config.nextBuild = std::string(lines.back());
    if (lines.size() < 2) {
        return config;
    }
    config.nextEpisode = std::string(lines[lines.size() - 2]);
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        if (auto character = ParseCharacter(lines[i])) {
            config.characters.push_back(std::move(*character));
            continue;
        }
        Dbg::Log(
            "[GlobalScreenConfig] :: Parse :: skipped a character line that is not "
            "\"sprite type build\": '" +
                std::string(lines[i]) + "'",
            Dbg::Red);
    }
    return config;
}
