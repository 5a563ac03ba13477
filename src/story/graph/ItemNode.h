// Shows an item the heroine receives, in a frame that waits for a tap.
#pragma once

#include <string>

#include "core/base/NodeRecords.h"
#include "story/graph/BaseNode.h"

namespace Dialogue {

class ItemNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "ItemNode";

    std::string_view TypeName() const override { return kTypeName; }

    std::string itemName;
    ImageRef itemSprite;
};

}  // namespace Dialogue
