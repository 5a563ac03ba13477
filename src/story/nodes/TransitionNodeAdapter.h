// A change of scenery: a slide left or right played by the global animator (whose slide states
// move the story on), or a new background behind a covering screen transition, and new music
// with fades. Without direction or background it lays out and moves on at once.
#pragma once

#include "story/graph/TransitionNode.h"
#include "story/nodes/IAdapterNode.h"

namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class TransitionNodeAdapter final : public IAdapterNode {
public:
    TransitionNodeAdapter(Dialogue::TransitionNode& adapted, Scenes::EpisodeView& view)
        : node(adapted), context(view) {}

    void Process() override;
    // Music, then background, then a save. Lays out once: the hooks and the slide set-up may
    // both ask for it, and a second fade or screen transition would replay the change.
    void SetInfo() override;
    // Moves on through "output", once.
    void MoveNext() override;
    void SetTriggers() override;

    Dialogue::TransitionNode& node;
    Scenes::EpisodeView& context;

private:
    void SetAudio();
    void SetImages();

    bool _laidOut = false;
    bool _movedOn = false;
};

}  // namespace Model::Adapter
