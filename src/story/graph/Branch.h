// Tests (and, through Set calls, records) markers: the story goes on through "pass" when every
// condition holds and through "fail" otherwise.
#pragma once

#include <vector>

#include "story/graph/BaseNode.h"
#include "story/graph/Condition.h"

namespace Dialogue {

class Branch final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "Branch";

    Branch() { SetExtraOutputs({&pass, &fail}); }

    std::string_view TypeName() const override { return kTypeName; }

    std::vector<Condition> conditions;
    Port pass{*this, "pass", Port::Direction::Output};
    Port fail{*this, "fail", Port::Direction::Output};
    // Authoring aid only.
    bool success = false;
};

}  // namespace Dialogue
