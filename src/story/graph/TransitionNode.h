// A change of scenery: a slide left or right, or a new background behind a screen transition,
// and optionally new music.
#pragma once

#include "core/base/NodeRecords.h"
#include "story/graph/BaseNode.h"
#include "story/graph/TransitionMaterial.h"

namespace Dialogue {

class TransitionNode final : public BaseNode {
public:
    static constexpr std::string_view kTypeName = "TransitionNode";

    std::string_view TypeName() const override { return kTypeName; }

    TransitionMaterial transitionType = TransitionMaterial::Stars;
    // Authoring aid only.
    TransitionMode transitionMode = TransitionMode::In;
    bool t_to_left = false;
    bool t_to_right = false;
    ImageRef bg;
    AudioRef music;
};

}  // namespace Dialogue
