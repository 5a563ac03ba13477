// The character builder's data.
#include "customisation/CharacterBuilderModel.h"

#include <cctype>

#include "core/base/GameCore.h"
#include "core/player/CharacterBuilderState.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/values/SeasonData.h"

namespace Model::Scenes {

// The array has room for exactly kRandomNameCount entries, here 24: a shorter list would leave
// null pointers at the end, a longer one would not compile.
const std::array<const char*, CharacterBuilderModel::kRandomNameCount>
    CharacterBuilderModel::randomNameList = {
        "Olivia",   "Emma",  "Sophia", "Mia",     "Harper", "Evelyn", "Emily", "Camila",
        "Scarlett", "Layla", "Chloe",  "Eleanor", "Grace",  "Hannah", "Lily",  "Ellie",
        "Violet",   "Leah",  "Audrey", "Claire",  "Naomi",  "Ruby",   "Sarah", "Julia"};

void CharacterBuilderModel::ReadClothesFromState() {
    if (player == nullptr) {
        return;
    }
    // The cast gives null for a state of another kind, and Clothes then stays as it was.
    if (const auto* state =
            dynamic_cast<const PlayerStates::CharacterBuilderState*>(State().get())) {
        Clothes = state->_clothes;
    }
}

void CharacterBuilderModel::GenerateTattooList() {
    // Emptied first, so a second call rebuilds the catalogue and does not double it.
    Tattoos.clear();
    for (const Engine::SpritePtr& sprite : TattooAtlas()) {
        if (std::optional<Customisation::Tattoo> tattoo =
                Customisation::Tattoo::FromSprite(sprite)) {
            Tattoos.push_back(std::move(*tattoo));
        }
    }
}

int CharacterBuilderModel::Gems() const {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    // Without storage the balance reads as 0.
    return storage != nullptr ? storage->diamonds.Value() : 0;
}

bool CharacterBuilderModel::IsDressPurchased(std::string_view dress) const {
    const NewStorage* storage = GameCore::playerInfo().Storage.get();
    return storage != nullptr && storage->CheckForDressPurchase(dress, "s0");
}

std::optional<std::string> CharacterBuilderModel::StoredName(std::string_view entered) {
    std::string name;
    for (char c : entered) {
        // The cast matters: isspace is undefined for negative values, which a plain char can hold
        // for bytes outside ASCII.
        if (std::isspace(static_cast<unsigned char>(c)) == 0) {
            name.push_back(c);
        }
    }
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

bool CharacterBuilderModel::IsPremiumDress(const Dialogue::Clothes& clothes) {
    // Either sign is enough: a free dress with "Premium" in its sprite name counts, and so does a
    // plain-named one costing 5 gems.
    return clothes.image.find("Premium") != std::string::npos || clothes.cost > 0;
}

}  // namespace Model::Scenes
