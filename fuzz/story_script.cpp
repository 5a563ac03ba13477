// Feeds arbitrary bytes to the story script compiler, loads what it compiled as the game would,
// and tags every untagged line. Scripts are written by hand and must never crash the packer.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "story/loading/BuildLoader.h"
#include "story/loading/StoryScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Dialogue::ScriptCompileResult compiled =
        Dialogue::StoryScript::Compile(text, "fuzz.story");
    for (const Dialogue::ContentProblem& problem : compiled.problems) {
        (void)problem.ToString();
    }
    if (!compiled.json.empty()) {
        // What compiles is JSON the build loader reads; characters are not known here.
        (void)Dialogue::BuildLoader::Load(compiled.json, "fuzz.json", "Start", {});
    }
    std::map<int, std::string> untagged;
    for (const Dialogue::ScriptStatement& statement : compiled.statements) {
        if (statement.id.empty()) {
            untagged[statement.line] = "t" + std::to_string(statement.line);
        }
    }
    const std::string tagged = Dialogue::StoryScript::WithTags(text, untagged);
    (void)Dialogue::StoryScript::Compile(tagged, "fuzz.story");
    return 0;
}
