// A connector: the story goes on at the start of another build of the same episode.
#pragma once

#include "story/graph/ConnectorNode.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class ConnectorNodeAdapter final : public IAdapterNode {
public:
    ConnectorNodeAdapter(Dialogue::ConnectorNode& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    // Switches the model to NextBuildNode (empty: nothing happens) and enters its start node.
    void Process() override;

    Dialogue::ConnectorNode& node;
    Scenes::EpisodeView& context;
};

}  // namespace Model::Adapter
