// Leaving the episode player for the screen an end node names, or finishing the episode.
#pragma once

#include "story/graph/EndNode.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class EndNodeAdapter final : public IAdapterNode {
public:
    EndNodeAdapter(Dialogue::EndNode& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    // Enters the state for scene_name; "MainMenu" finishes the episode; other names do nothing.
    void Process() override;

    Dialogue::EndNode& node;
    Scenes::EpisodeView& context;

private:
    // Rewards, records and reports the finished episode, clears the reading position, moves the
    // season to the next episode and, once the save is answered, opens the main menu.
    void FinishEpisode();
};

}  // namespace Model::Adapter
