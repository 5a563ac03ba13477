// Makes a story node of a named kind from its authored fields. Each kind's reader lists exactly
// the fields that kind has, so a field of another kind shows up as unknown.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "story/graph/BaseNode.h"
#include "story/graph/CharacterInfo.h"
#include "story/loading/FieldReader.h"

namespace Dialogue {

class NodeReader {
public:
    // A node of kind `kind` with its fields read from `fields` (problems logged there), or
    // nullptr when `kind` is not a node kind. A line's "character" names an entry of `characters`.
    static std::unique_ptr<BaseNode> Read(std::string_view kind, FieldReader& fields,
                                          const CharacterSet& characters);

    // Every node kind, as authored and as the episode player dispatches on it.
    static std::span<const std::string_view> Kinds();
};

}  // namespace Dialogue
