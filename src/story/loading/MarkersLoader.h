// Loads a season's Markers asset from its authored JSON file: the authoring lists of flag and
// relationship names. The value maps always start empty; stored values are merged in when a
// screen opens the season's markers.
#pragma once

#include <string>
#include <string_view>

#include "story/graph/Markers.h"
#include "story/loading/ContentProblem.h"

namespace Dialogue {

class MarkersLoader {
public:
    static AssetLoadResult<Markers> Load(std::string_view text, const std::string& file);
};

}  // namespace Dialogue
