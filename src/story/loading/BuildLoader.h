// Loads a build (one story graph) from its authored JSON file: the nodes in authored order with
// their fields, and per output port the ids of the nodes it leads to. Loading never throws:
// every problem becomes a message naming the file, the node and what is wrong, and a build with
// any error is not handed out.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "story/graph/CharacterInfo.h"
#include "story/graph/DialogueGraph.h"
#include "story/loading/ContentProblem.h"

namespace Dialogue {

struct BuildLoadResult {
    // The build; nullptr when any error was found (Load), or as far as it could be built
    // (ReadPartial).
    std::unique_ptr<DialogueGraph> graph;
    std::vector<ContentProblem> problems;

    bool HasErrors() const;
};

class BuildLoader {
public:
    // Reads the build named `buildName` from `text`; `file` is the name problems carry. A line's
    // "character" must name an entry of `characters`.
    static BuildLoadResult Load(std::string_view text, const std::string& file,
                                const std::string& buildName, const CharacterSet& characters);

    // Load from a file on disk; the build is named after the file without its extension.
    static BuildLoadResult LoadFile(const std::filesystem::path& path,
                                    const CharacterSet& characters);

    // Like Load, but keeps the graph built so far even when there are errors, so that checks
    // over many builds can go on. Never hand such a graph to the player.
    static BuildLoadResult ReadPartial(std::string_view text, const std::string& file,
                                       const std::string& buildName,
                                       const CharacterSet& characters);

    // Authored builds nest a few levels; deeper text is refused as it is parsed.
    static constexpr int kMaxNesting = 64;
};

}  // namespace Dialogue
