// Showing an item in the item frame.
#include "story/nodes/ItemNodeAdapter.h"

#include "platform/engine/widgets/Animation.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"
#include "story/player/EpisodeView.h"

namespace Model::Adapter {

void ItemNodeAdapter::Process() {
    // Raised even when the image, name or frame widget is missing, since each of those is
    // optional.
    context.Model->IsItemFrameActive = true;
    if (auto* image = context.ItemImage.Get()) {
        image->sprite = context.Model->GetStorySprite(node.itemSprite);
    }
    if (auto* name = context.ItemName.Get()) {
        name->SetText(node.itemName);
    }
    if (auto* frame = context.ItemFrame.Get()) {
        frame->Play("ShowItemFrame");
    }
    // No typewriter runs for an item, so inputs are opened here and not by a callback as for a
    // dialogue line.
    context.AllowInputs = true;
}

}  // namespace Model::Adapter
