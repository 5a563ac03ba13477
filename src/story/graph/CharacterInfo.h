// A story character as authored: its display name (also the name of its image bundle), the
// authoring lists of its images, and whether it is the heroine of one of the seasons. At run time
// only Name and isPlayerCharacter() are read; images are fetched by name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/base/NodeRecords.h"

namespace Dialogue {

class CharacterInfo {
public:
    // True when the character is the heroine of any season.
    bool isPlayerCharacter() const { return isPlayer || isPlayerS2 || isPlayerS3 || isPlayerS4; }

    std::string Name;
    std::vector<std::string> DressImagesPaths;
    std::vector<std::string> EmotionImagesPaths;
    std::vector<std::string> AddonImagesPaths;
    std::vector<ImageRef> DressImages;
    std::vector<ImageRef> EmotionImages;
    std::vector<ImageRef> AddonImages;
    bool isPlayer = false;
    bool isPlayerS2 = false;
    bool isPlayerS3 = false;
    bool isPlayerS4 = false;
};

// Characters by asset name, as builds refer to them. Lines of the same speaker share one object,
// so "same character" is a pointer comparison.
using CharacterSet = std::map<std::string, std::shared_ptr<const CharacterInfo>, std::less<>>;

}  // namespace Dialogue
