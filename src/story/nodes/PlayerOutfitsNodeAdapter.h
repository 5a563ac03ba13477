// A change of the outfit type the heroine wears from here on.
#pragma once

#include "story/graph/PlayerOutfitsNode.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class PlayerOutfitsNodeAdapter final : public IAdapterNode {
public:
    PlayerOutfitsNodeAdapter(Dialogue::PlayerOutfitsNode& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    void Process() override;

    Dialogue::PlayerOutfitsNode& node;
    Scenes::EpisodeView& context;
};

}  // namespace Model::Adapter
