// Switching the heroine's outfit type.
#include "story/nodes/PlayerOutfitsNodeAdapter.h"

#include "story/player/EpisodeView.h"

namespace Model::Adapter {

void PlayerOutfitsNodeAdapter::Process() {
    context.Model->SetCurrentOutfitType(node.outfit);
}

}  // namespace Model::Adapter
