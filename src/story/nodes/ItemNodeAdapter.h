// An item the heroine receives: shown in the item frame until a tap leaves it.
#pragma once

#include "story/graph/ItemNode.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class ItemNodeAdapter final : public IAdapterNode {
public:
    ItemNodeAdapter(Dialogue::ItemNode& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    // Shows the frame and opens inputs; leaving is the view's LeaveItem.
    void Process() override;

    Dialogue::ItemNode& node;
    Scenes::EpisodeView& context;
};

}  // namespace Model::Adapter
