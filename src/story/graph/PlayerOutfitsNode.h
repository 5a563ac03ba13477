// Switches the outfit type the heroine wears from here on.
#pragma once

#include <string>

#include "story/graph/BaseNode.h"

namespace Dialogue {

class PlayerOutfitsNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "PlayerOutfitsNode";

    std::string_view TypeName() const override { return kTypeName; }

    // An outfit type key.
    std::string outfit;
};

}  // namespace Dialogue
