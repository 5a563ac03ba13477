// A line of dialogue on the episode player: the animator trigger that brings its speaker in, the
// speaker's figure layers, the text (with marker fragments and the heroine's name) revealed by the
// typewriter, and the answer buttons, free or paid.
#pragma once

#include <functional>
#include <string>

#include "story/nodes/IAdapterNode.h"

namespace Dialogue {
class DialogueNode;
class Markers;
}  // namespace Dialogue
namespace Engine {
class Button;
}
namespace Model::Scenes {
class EpisodeView;
}

namespace Model::Adapter {

class DialogueNodeAdapter final : public IAdapterNode {
public:
    DialogueNodeAdapter(Dialogue::DialogueNode& adapted, Scenes::EpisodeView& view,
                        std::function<void(int)> choiceButtonCreate,
                        Dialogue::Markers* seasonMarkers)
        : node(adapted),
          context(view),
          onChoiceButtonCreate(std::move(choiceButtonCreate)),
          markers(seasonMarkers) {}

    // The entry triggers: a system message, and how the speaker comes in.
    void Process() override;
    // Images, text, buttons. With the view's TransitionStart set the text stays hidden.
    void SetInfo() override;
    // The exit triggers, judged against the adapter current now.
    void SetTriggers() override;

    // The entry trigger of the global animator for this line after `previous` (may be null).
    const char* EntryTrigger(const DialogueNodeAdapter* previous) const;
    // The line's text as shown: marker fragments whose flag holds, then "[NAME]" replaced.
    std::string ShownText() const;

    Dialogue::DialogueNode& node;
    Scenes::EpisodeView& context;
    std::function<void(int)> onChoiceButtonCreate;
    Dialogue::Markers* markers;

private:
    void SetImages();
    void SetText();
    void CreateButtons();
    // The click of answer `index`: taken through the view; the premium effect for a paid one taken.
    void BindAnswer(Engine::Button& button, int index);
    bool SpeakerIsHeroine() const;
};

}  // namespace Model::Adapter
