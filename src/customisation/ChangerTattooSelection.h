// The tattoos picked in the character changer: the season's catalogue, the names picked in
// order, what the pick still costs, and the two stored lists it changes (bought and worn). The
// picked list starts as the worn tattoos, so the changer opens with the heroine as she is.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "customisation/Tattoo.h"

class SeasonData;

namespace Customisation {

class ChangerTattooSelection {
public:
    // `catalogue` with the bought tattoos of `season` priced 0.
    void Init(std::vector<Tattoo> catalogue, const SeasonData& season, size_t spots);

    // Puts `name` on if it is not picked, takes it off if it is. False (and nothing changes)
    // when it is neither taken off nor can go on: unknown name or every spot taken.
    bool Toggle(std::string_view name);
    bool IsPicked(std::string_view name) const;

    // Gems the pick still costs: every catalogue entry of a picked name counts.
    int GetSumCost() const;
    // Takes GetSumCost() gems through `spend` and records the picked tattoos as bought, when
    // the sum is above 0 and `gems` covers it. Returns whether it bought. `save` runs when a
    // name is added to the bought list.
    bool Buy(SeasonData& season, int gems, const std::function<void(int)>& spend,
             const std::function<void()>& save);
    // The worn list becomes the picked names that are bought, in picked order; a picked tattoo
    // that costs nothing (free or bought before) counts as bought.
    void Equip(SeasonData& season) const;

    const std::vector<Tattoo>& Catalogue() const { return _catalogue; }
    const std::vector<std::string>& Picked() const { return _picked; }
    // The entry named exactly `name`, or nullptr.
    const Tattoo* Find(std::string_view name) const;

private:
    std::vector<Tattoo> _catalogue;
    std::vector<std::string> _picked;
    size_t _spots = 0;
};

}  // namespace Customisation
