// A writer's note inside a build. It has no behaviour at run time, so play must not be routed
// into one.
#pragma once

#include <string>

#include "story/graph/BaseNode.h"

namespace Dialogue {

class NoteNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "NoteNode";

    std::string_view TypeName() const override { return kTypeName; }

    std::string noteText;
};

}  // namespace Dialogue
