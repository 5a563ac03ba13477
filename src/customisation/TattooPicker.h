// The tattoo picker of the customisation screens: one button per tattoo of the season's
// catalogue, the heroine's tattoo spots that show the picked ones, and what the pick costs.
// Bought tattoos cost nothing; the screens buy and wear through TattooPurchases.
//
// Which tattoo a spot holds is read from the spot itself: its sprite's tattoo name
// (AppearanceAtlas::TattooNameOf), compared whole. A button is made only for a catalogue entry
// with a preview sprite of its own name ("rose" and "rosePreview"), so that every button picks
// the tattoo it shows, whatever the order or number of previews.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "customisation/Tattoo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Prefab.h"
#include "story/appearance/AppearanceAtlas.h"

namespace Engine {
class Image;
}

namespace Customisation {

class TattooPicker : public Engine::Component {
public:
    static constexpr const char* kPreviewSuffix = "Preview";
    static constexpr float kPickedPreviewAlpha = 0.5f;

    std::vector<Tattoo> tattoos;
    SpriteList tattoosPreview;
    // The image of each button made, in catalogue order.
    std::vector<Engine::Image*> tattoosPreviewImages;
    std::vector<std::string> pickedTattoo;
    std::vector<Engine::Image*> playerTattooSpots;
    // One button per tattoo: its root gets an Image (the preview) and a Button; a Text in it, if
    // any, gets the tattoo's name and price.
    Engine::Prefab tattooButtonPrefab;
    std::function<void()> onTattooChanged;

    // Sets the picker up once: the bought tattoos cost 0, and a button is made under the picker
    // for each catalogue entry that has a preview.
    void InitTattooPickerState(std::vector<Tattoo> tattooList,
                               const std::vector<std::string>& tattooPurchases, SpriteList previews,
                               std::function<void()> changed);
    // A tap on a tattoo (also how a screen pre-selects worn ones): picks or unpicks it, then
    // tells onTattooChanged.
    void OnTattooButtonClick(const std::string& name);
    // Takes `name` off its spot (false), or puts it on the first free spot (true). A tattoo the
    // catalogue does not hold, a full set of spots or as many picks as tattoos change nothing
    // (false).
    bool SelectDeselectTattoo(const std::string& name);
    void SetTattooState(bool isSelected, const std::string& name, Engine::Image* spot);
    // The gems the picked tattoos still cost (bought ones cost 0), at most INT32_MAX.
    int GetSumCost() const;
    Tattoo* GetTattooByName(std::string_view name);
    // The button image showing the preview of tattoo `name`, or nullptr.
    Engine::Image* GetTattooPreviewImageBySpriteName(std::string_view name) const;
    bool IsPicked(std::string_view name) const;

    // The tattoo a preview sprite shows: its name without the "Preview" ending.
    static std::string PreviewTattooName(std::string_view previewName);
    // "wave 10 gems"; a bought or free tattoo is its name alone.
    static std::string Caption(const Tattoo& tattoo);

private:
    const Engine::SpritePtr* PreviewOf(std::string_view name) const;
    // The tattoo on `spot`, or "" when it shows none.
    static std::string TattooOnSpot(const Engine::Image& spot);
};

}  // namespace Customisation
