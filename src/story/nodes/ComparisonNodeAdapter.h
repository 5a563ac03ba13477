// A comparison: the story follows the strongest relationship among the node's entries, ties going
// to the higher priority and then to the later entry.
#pragma once

#include "story/graph/ComparsionNode.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class ComparisonNodeAdapter final : public IAdapterNode {
public:
    ComparisonNodeAdapter(Dialogue::ComparsionNode& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    // Enters the node behind "data i" of the first entry naming the winner (when connected).
    void Process() override;

    Dialogue::ComparsionNode& node;
    Scenes::EpisodeView& context;
};

}  // namespace Model::Adapter
