// Picking tattoos onto the heroine's spots.
#include "customisation/TattooPicker.h"

#include <algorithm>
#include <cstdint>

#include "customisation/PriceText.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"

namespace Customisation {

// Builds a button for each tattoo that has a preview picture, and lets taps put tattoos on the
// heroine's spots or take them off. A tap runs through OnTattooButtonClick and
// SelectDeselectTattoo to SetTattooState, which changes the spot, the preview's alpha and
// pickedTattoo together. GetSumCost then prices the names in pickedTattoo against the catalogue.
std::string TattooPicker::PreviewTattooName(std::string_view previewName) {
    const std::string_view suffix(kPreviewSuffix);
    if (previewName.size() >= suffix.size() &&
        previewName.substr(previewName.size() - suffix.size()) == suffix) {
        previewName.remove_suffix(suffix.size());
    }
    return std::string(previewName);
}

// A "rose" costing 15 reads "rose 15 gems"; at cost 0 it reads just "rose".
std::string TattooPicker::Caption(const Tattoo& tattoo) {
    if (tattoo.Cost <= 0) {
        return tattoo.Name;
    }
    return tattoo.Name + " " + PriceText(tattoo.Cost);
}

std::string TattooPicker::TattooOnSpot(const Engine::Image& spot) {
    return spot.sprite == nullptr ? std::string()
                                  : AppearanceAtlas::TattooNameOf(spot.sprite->name);
}

// The result points into tattoosPreview, so it holds only while that list is unchanged.
const Engine::SpritePtr* TattooPicker::PreviewOf(std::string_view name) const {
    for (const Engine::SpritePtr& preview : tattoosPreview) {
        if (preview != nullptr && PreviewTattooName(preview->name) == name) {
            return &preview;
        }
    }
    return nullptr;
}

void TattooPicker::InitTattooPickerState(std::vector<Tattoo> tattooList,
                                         const std::vector<std::string>& tattooPurchases,
                                         SpriteList previews, std::function<void()> changed) {
    tattoos = std::move(tattooList);
    tattoosPreview = std::move(previews);
    onTattooChanged = std::move(changed);
    // Must precede the button loop, which writes each caption once from the price at that moment.
    // Bought names that the catalogue lacks are passed over.
    for (const std::string& bought : tattooPurchases) {
        if (Tattoo* tattoo = GetTattooByName(bought)) {
            tattoo->SetZeroPrice();
        }
    }
    for (const Tattoo& tattoo : tattoos) {
        const Engine::SpritePtr* preview = PreviewOf(tattoo.Name);
        if (preview == nullptr) {
            continue;  // a button without its own picture would show another tattoo
        }
        Engine::GameObject& button =
            Engine::Current().Instantiate(tattooButtonPrefab, &gameObject());
        button.name = tattoo.Name;
        auto* image = button.GetComponent<Engine::Image>();
        if (image != nullptr) {
            image->sprite = *preview;
            tattoosPreviewImages.push_back(image);
        }
        if (auto* caption = button.GetComponentInChildren<Engine::Text>(/*includeInactive=*/true)) {
            caption->SetText(Caption(tattoo));
        }
        if (auto* tap = button.GetComponent<Engine::Button>()) {
            // The name is copied into the handler, so a tap looks the tattoo up afresh and does
            // not rely on the loop's reference.
            tap->onClick.Add([this, name = tattoo.Name] { OnTattooButtonClick(name); });
        }
    }
}

// The callback runs after every tap, even one that found no free spot and changed nothing.
void TattooPicker::OnTattooButtonClick(const std::string& name) {
    SelectDeselectTattoo(name);
    if (onTattooChanged) {
        onTattooChanged();
    }
}

// True only when a tattoo was put on; taking one off and refusing one both give false. All spots
// are searched before the free one is used: with spots empty, "rose", empty, a tap on "rose"
// clears the second instead of filling the first.
bool TattooPicker::SelectDeselectTattoo(const std::string& name) {
    Engine::Image* freeSpot = nullptr;
    for (Engine::Image* spot : playerTattooSpots) {
        if (spot == nullptr) {
            continue;
        }
        if (spot->sprite != nullptr && TattooOnSpot(*spot) == name) {
            SetTattooState(false, name, spot);
            return false;
        }
        if (spot->sprite == nullptr && freeSpot == nullptr) {
            freeSpot = spot;
        }
    }
    if (GetTattooByName(name) == nullptr || pickedTattoo.size() >= tattoos.size() ||
        freeSpot == nullptr) {
        return false;
    }
    SetTattooState(true, name, freeSpot);
    return true;
}

// Whether the spot is filled or cleared depends on its present sprite, not on isSelected. Callers
// must therefore pass an empty spot with true and a filled one with false, as SelectDeselectTattoo
// does.
void TattooPicker::SetTattooState(bool isSelected, const std::string& name, Engine::Image* spot) {
    if (spot != nullptr) {
        if (spot->sprite == nullptr) {
            const Tattoo* tattoo = GetTattooByName(name);
            spot->sprite = tattoo != nullptr ? tattoo->Image : nullptr;
        } else {
            spot->sprite = nullptr;
        }
        spot->gameObject().SetActive(isSelected);
    }
    if (Engine::Image* preview = GetTattooPreviewImageBySpriteName(name)) {
        preview->color.a = isSelected ? kPickedPreviewAlpha : 1.0f;
    }
    if (isSelected) {
        pickedTattoo.push_back(name);
        return;
    }
    // A tattoo that other code put on the spot need not be in the list, so finding nothing is
    // allowed.
    if (auto at = std::find(pickedTattoo.begin(), pickedTattoo.end(), name);
        at != pickedTattoo.end()) {
        pickedTattoo.erase(at);
    }
}

int TattooPicker::GetSumCost() const {
    // Prices fit 32 bits each, not their sum: a sum beyond that is more than any balance anyway.
    int64_t sum = 0;
    for (const std::string& name : pickedTattoo) {
        for (const Tattoo& tattoo : tattoos) {
            if (tattoo.Name == name) {
                sum += tattoo.Cost;
            }
        }
    }
    // Two picks at 2000000000 sum to 4000000000 and come back as 2147483647 instead of turning
    // negative.
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

// Points into tattoos, so it must not be kept across a change to that vector.
Tattoo* TattooPicker::GetTattooByName(std::string_view name) {
    for (Tattoo& tattoo : tattoos) {
        if (tattoo.Name == name) {
            return &tattoo;
        }
    }
    return nullptr;
}

// Despite its name it expects the tattoo's name, compared with each button's sprite name after the
// preview suffix is cut.
Engine::Image* TattooPicker::GetTattooPreviewImageBySpriteName(std::string_view name) const {
    for (Engine::Image* image : tattoosPreviewImages) {
        if (image != nullptr && image->sprite != nullptr &&
            PreviewTattooName(image->sprite->name) == name) {
            return image;
        }
    }
    return nullptr;
}

bool TattooPicker::IsPicked(std::string_view name) const {
    return std::find(pickedTattoo.begin(), pickedTattoo.end(), name) != pickedTattoo.end();
}

}  // namespace Customisation
