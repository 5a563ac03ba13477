// What the character changer reads and changes: the current season's look (through the
// episode model's accessors and atlases, which draw the heroine the same way everywhere), the
// tattoo catalogue, the gem balance, and which screen it was opened over.
#pragma once

#include <string>
#include <vector>

#include "customisation/Tattoo.h"
#include "story/player/EpisodeModel.h"

namespace Customisation {

class CharacterChangerModel : public ::Model::Scenes::EpisodeModel {
public:
    // The screen below ("episode" or "menu"), from the changer's player state; empty when the
    // player is in another state.
    std::string type() const;

    // The season's tattoos for sale, in atlas order; sprites without a price are left out.
    std::vector<Tattoo> GetGeneratedTattooList();

    int Gems() const;
    // Takes `gems` from the balance at once (no counter delay).
    void SpendGems(int gems) const;
};

}  // namespace Customisation
