// A dialogue line's figure layers for its speaker.
#include "story/appearance/LineLayers.h"

namespace Customisation {

namespace {

bool NamesAddon(std::string_view addon) {
    return !addon.empty() && addon != LineLayers::kNone;
}

}  // namespace

LineLayers LineLayers::Of(::Model::Scenes::EpisodeModel& model,
                          const Dialogue::CharacterInfo& speaker, std::string_view pose,
                          std::string_view emotion, std::string_view addon) {
    LineLayers layers;
    layers.addonShown = NamesAddon(addon);
    // Other characters' layers leave CurrentEmotion untouched, so it still holds the heroine's
    // last expression after someone else has spoken.
    if (!speaker.isPlayerCharacter()) {
        layers.dress = model.GetSprite(speaker.Name, pose);
        layers.face = model.GetSprite(speaker.Name, emotion);
        if (layers.addonShown) {
            layers.addon = model.GetSprite(speaker.Name, addon);
        }
        return layers;
    }
    model.CurrentEmotion = std::string(emotion);
    // Only the exact text "None" selects the worn dress; an empty pose is looked up as it stands.
    // The pose is copied to a string so that both branches have the same type.
    layers.dress = model.GetCustomisationSprite(pose == kNone ? model.Dress() : std::string(pose));
    layers.face = model.HeroineFace(emotion);
    if (layers.addonShown) {
        layers.addon = model.GetCustomisationSprite(addon);
    }
    return layers;
}

}  // namespace Customisation
