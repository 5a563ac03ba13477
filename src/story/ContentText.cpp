/*
 * Reads content files as raw bytes and parses JSON text, turning failures into an empty result.
 * Parse scans the nesting before it calls the parser and logs what went wrong.
 */
#include "story/ContentText.h"

#include <fstream>
#include <sstream>

namespace Dialogue {

std::optional<std::string> ContentText::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file this sets a failure flag on text only, so the result is an empty string,
    // not none.
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(text).str();
}

std::optional<Json> ContentText::Parse(std::string_view text, ProblemLog& log, int maxNesting) {
    // The parser and the tree are recursive; refusing deep text keeps hostile files from
    // exhausting the stack.
    if (NestsDeeperThan(text, maxNesting)) {
        log.Error("",
                  "arrays and objects nest deeper than " + std::to_string(maxNesting) + " levels");
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        log.Error("", std::string("not valid JSON: ") + error.what());
        return std::nullopt;
    }
}

// Counts open brackets in one pass without recursion. With a limit of 2, "[[1]]" passes and "[[["
// is refused at its third bracket. Bracket kinds are not matched, since malformed text is left to
// the parser.
bool ContentText::NestsDeeperThan(std::string_view text, int maxNesting) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside strings do not nest. The escape flag keeps \" from ending the string,
        // while in \\" the second backslash is the escaped one and the quote does end it.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace Dialogue
