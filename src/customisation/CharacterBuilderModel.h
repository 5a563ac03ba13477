// The data side of the character builder: the suggested names, the season's tattoo catalogue,
// the dresses the story offers (from the CharacterBuilderState that opened the screen), and the
// current season's record through the episode model it extends (look, purchases, markers,
// atlases of the customisation bundle).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/NodeRecords.h"
#include "customisation/Tattoo.h"
#include "story/player/EpisodeModel.h"

namespace Model::Scenes {

class CharacterBuilderModel : public EpisodeModel {
public:
    static constexpr size_t kRandomNameCount = 24;
    static const std::array<const char*, kRandomNameCount> randomNameList;

    std::vector<Customisation::Tattoo> Tattoos;
    bool IsPremiumAnimStarted = false;
    // The dresses offered, in the end node's order.
    std::vector<Dialogue::Clothes> Clothes;

    // Reads the offered dresses from the current state, when it is the builder's.
    void ReadClothesFromState();
    // The catalogue of the season's tattoo sprites (sprites without a price are left out).
    void GenerateTattooList();

    int Gems() const;
    bool IsDressPurchased(std::string_view dress) const;
    // The name as stored: the entered text without any blank ("Mary Ann" is "MaryAnn"); none
    // when nothing else is left, since the heroine would then have no name for the whole season.
    static std::optional<std::string> StoredName(std::string_view entered);
    // Whether the story treats a dress as premium: its sprite says so ("Premium" in its name), or
    // it has a price.
    static bool IsPremiumDress(const Dialogue::Clothes& clothes);
};

}  // namespace Model::Scenes
