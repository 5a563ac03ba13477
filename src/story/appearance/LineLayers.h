// The three figure layers a dialogue line shows for its speaker: pose (the dress layer), face and
// add-on. The heroine's come from the season's customisation bundle (her pose, or the dress she
// wears when the line names none; the face of her race), any other character's from the bundle
// named after the character. Used by the dialogue lines of the episode player.
#pragma once

#include <string_view>

#include "platform/engine/widgets/Sprite.h"
#include "story/graph/CharacterInfo.h"
#include "story/player/EpisodeModel.h"

namespace Customisation {

struct LineLayers {
    Engine::SpritePtr dress;
    Engine::SpritePtr face;
    // The add-on layer is switched on only for a line that names an add-on.
    bool addonShown = false;
    Engine::SpritePtr addon;

    // The layers of `speaker` for a line with `pose`, `emotion` and `addon` ("None" or empty:
    // no add-on; for the heroine a "None" pose means the dress she wears). For the heroine the
    // emotion also becomes the model's CurrentEmotion, so a redraw keeps her expression.
    static LineLayers Of(::Model::Scenes::EpisodeModel& model,
                         const Dialogue::CharacterInfo& speaker, std::string_view pose,
                         std::string_view emotion, std::string_view addon);

    static constexpr std::string_view kNone = "None";
};

}  // namespace Customisation
