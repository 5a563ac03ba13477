// Hands the story over to another build of the same episode, which starts at its start node.
#pragma once

#include <string>

#include "story/graph/BaseNode.h"

namespace Dialogue {

class ConnectorNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "ConnectorNode";

    std::string_view TypeName() const override { return kTypeName; }
    // The name of the build to go on in.
    std::optional<std::string> GetValue(const Port& port) const override { return NextBuildNode; }

    std::string NextBuildNode;
};

}  // namespace Dialogue
