// Reading authored JSON text safely: whole files from disk, and parsing that refuses absurd
// nesting and reports syntax errors as problems instead of throwing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "story/ContentProblem.h"
#include "story/FieldReader.h"

namespace Dialogue {

class ContentText {
public:
    // The file's bytes, or none when it cannot be read.
    static std::optional<std::string> ReadFile(const std::filesystem::path& path);

    // The parsed document, or none with the problem logged (syntax error, or nesting deeper than
    // `maxNesting` arrays and objects).
    static std::optional<Json> Parse(std::string_view text, ProblemLog& log, int maxNesting);

private:
    static bool NestsDeeperThan(std::string_view text, int maxNesting);
};

}  // namespace Dialogue
