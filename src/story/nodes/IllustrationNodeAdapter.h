// An illustration: shown in its panel and unlocked into the season's gallery; a tap leaves it once
// its sequence has run.
#pragma once

#include "platform/engine/Routine.h"
#include "story/graph/IllustrationNode.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class IllustrationNodeAdapter final : public IAdapterNode {
public:
    IllustrationNodeAdapter(Dialogue::IllustrationNode& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    // Unlocks the illustration and runs its sequence on the view.
    void Process() override;
    // Leaving: the illustration fades out, the tap zone comes back and the story moves on.
    static Engine::Routine HideSequence(Scenes::EpisodeView& view);

    Dialogue::IllustrationNode& node;
    Scenes::EpisodeView& context;
};

}  // namespace Model::Adapter
