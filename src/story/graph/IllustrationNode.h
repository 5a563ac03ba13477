// Shows an illustration and unlocks it in the season's gallery under `_id`.
#pragma once

#include <string>

#include "core/base/NodeRecords.h"
#include "story/graph/BaseNode.h"

namespace Dialogue {

class IllustrationNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "IllustrationNode";

    std::string_view TypeName() const override { return kTypeName; }

    std::string illustrationName;
    std::string _id;
    ImageRef illustrationSprite;
};

}  // namespace Dialogue
