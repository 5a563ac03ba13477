// Reading authored JSON text safely: whole files from disk, and parsing that refuses absurd
// nesting and reports syntax errors as problems (with line and column) instead of throwing.
// Builds can run to thousands of nodes, so documents are parsed with simdjson; its elements are
// views into the JsonDocument, which must outlive them.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <simdjson.h>

#include "story/loading/ContentProblem.h"

namespace Dialogue {

using JsonValue = simdjson::dom::element;
using JsonObject = simdjson::dom::object;
using JsonArray = simdjson::dom::array;

class JsonDocument {
public:
    JsonValue Root() const { return _root; }

private:
    friend class ContentText;
    simdjson::dom::parser _parser;
    JsonValue _root;
};

class ContentText {
public:
    // The file's bytes, or none when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);

    // The parsed document, or nullptr with the problem logged (syntax error, or arrays and
    // objects nested deeper than `maxNesting`).
    static std::unique_ptr<JsonDocument> Parse(std::string_view text, ProblemLog& log,
                                               int maxNesting);

private:
    // Where and why `text` is not JSON, in the words of a parser that counts lines.
    static std::string SyntaxError(std::string_view text, simdjson::error_code code);
};

}  // namespace Dialogue
