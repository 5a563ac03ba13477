// A branch: every condition is evaluated against the season's markers (a Set call records a
// flag or a relationship change), the markers are stored after each condition that holds, and the
// story goes on through "pass" when all held and through "fail" otherwise.
#pragma once

#include "story/graph/Branch.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class BranchNodeAdapter final : public IAdapterNode {
public:
    BranchNodeAdapter(Dialogue::Branch& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    // Evaluates, stores and enters the node behind the result port (when it is connected).
    void Process() override;

    Dialogue::Branch& node;
    Scenes::EpisodeView& context;
};

}  // namespace Model::Adapter
