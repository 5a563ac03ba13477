// The story script: a screenplay-like text form of one build, compiled to the build's JSON form
// (the form the game loads), so that both forms give the same graph. docs/story-script.md
// describes the language. Every node statement carries its id at the end of its line ("@id"),
// written once by the tagging command, so that editing one line never renames another node:
// saved positions are node ids.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "story/loading/ContentProblem.h"

namespace Dialogue {

// A line of the script that makes a node.
struct ScriptStatement {
    int line = 0;    // 1-based
    std::string id;  // empty until the line is tagged
};

struct ScriptCompileResult {
    std::string json;                         // the build's JSON text; empty when there are errors
    std::vector<ContentProblem> problems;     // each names "FILE:LINE:COLUMN"
    std::vector<ScriptStatement> statements;  // every node statement, tagged or not
    std::map<std::string, int> nodeLines;     // node id -> its line, for later problems

    bool HasErrors() const;
};

class StoryScript {
public:
    // The extension of script builds ("builds/Start.story").
    static constexpr std::string_view kExtension = ".story";

    // Compiles `text`; `file` is the name problems carry, before ":LINE:COLUMN".
    static ScriptCompileResult Compile(std::string_view text, const std::string& file);

    // `text` with the id tag of each line of `tags` (1-based line numbers) set to " @ID", or
    // removed when the ID is empty; the line ends and every other byte are kept.
    static std::string WithTags(std::string_view text, const std::map<int, std::string>& tags);
};

}  // namespace Dialogue
