// Loads CharacterInfo assets from their authored JSON files, one file per character, and gathers
// a folder of them into the set that builds refer to by asset name (the file name without
// ".json").
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "story/graph/CharacterInfo.h"
#include "story/loading/ContentProblem.h"

namespace Dialogue {

class CharacterInfoLoader {
public:
    static AssetLoadResult<CharacterInfo> Load(std::string_view text, const std::string& file);

    // Every "*.json" file of `folder`, by file name without extension, in name order. Files with
    // errors are left out; their problems are appended to `problems`.
    static CharacterSet LoadFolder(const std::filesystem::path& folder,
                                   std::vector<ContentProblem>& problems);
};

}  // namespace Dialogue
