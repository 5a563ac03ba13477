// File reading and JSON parsing for authored content; syntax errors get line and column.
#include "story/loading/ContentText.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Dialogue {

std::optional<std::string> ContentText::ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return std::move(text).str();
}

std::unique_ptr<JsonDocument> ContentText::Parse(std::string_view text, ProblemLog& log,
                                                 int maxNesting) {
    auto document = std::make_unique<JsonDocument>();
    // A small, fixed depth keeps hostile files from costing memory; authored files nest a few
    // levels only.
    const size_t capacity = std::max<size_t>(text.size(), 64);
    if (document->_parser.allocate(capacity, static_cast<size_t>(maxNesting)) !=
        simdjson::SUCCESS) {
        log.Error("", "the file is too large to read");
        return nullptr;
    }
    const simdjson::padded_string padded(text);
    const simdjson::error_code code = document->_parser.parse(padded).get(document->_root);
    if (code == simdjson::DEPTH_ERROR) {
        log.Error("", fmt::format("arrays and objects nest deeper than {} levels", maxNesting));
        return nullptr;
    }
    if (code != simdjson::SUCCESS) {
        log.Error("", fmt::format("not valid JSON: {}", SyntaxError(text, code)));
        return nullptr;
    }
    return document;
}

std::string ContentText::SyntaxError(std::string_view text, simdjson::error_code code) {
    // Only reached for broken files, whose nesting simdjson has already found shallow enough.
    try {
        const auto parsed = nlohmann::json::parse(text);
        (void)parsed;
    } catch (const nlohmann::json::exception& error) {
        return error.what();
    }
    return simdjson::error_message(code);
}

}  // namespace Dialogue
