// Switching the heroine's outfit type.
#include "story/PlayerOutfitsNodeAdapter.h"

#include "story/EpisodeView.h"

namespace Model::Adapter {

void PlayerOutfitsNodeAdapter::Process() {
    context.Model->SetCurrentOutfitType(node.outfit);
}

}  // namespace Model::Adapter
