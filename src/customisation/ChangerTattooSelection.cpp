// The changer's tattoo pick and the stored lists it changes.
#include "customisation/ChangerTattooSelection.h"

#include <algorithm>

#include "data/values/SeasonData.h"

namespace Customisation {

void ChangerTattooSelection::Init(std::vector<Tattoo> catalogue, const SeasonData& season,
                                  size_t spots) {
    _catalogue = std::move(catalogue);
    _spots = spots;
    _picked.clear();
    for (const NullableString& bought : season.tattoosPurchases) {
        // Goes through the whole catalogue without stopping at a match, so entries sharing a
        // bought name all become free.
        for (Tattoo& tattoo : _catalogue) {
            if (bought && tattoo.Name == *bought) {
                tattoo.SetZeroPrice();
            }
        }
    }
    for (const NullableString& worn : season.tattoos) {
        if (worn) {
            // Going through Toggle applies the usual limits: a worn name missing from the
            // catalogue, or one beyond the last spot, is not picked.
            Toggle(*worn);
        }
    }
}

// The pointer leads into _catalogue and is good until the next Init replaces it. Of several
// entries with one name, the first is returned.
const Tattoo* ChangerTattooSelection::Find(std::string_view name) const {
    auto found = std::find_if(_catalogue.begin(), _catalogue.end(),
                              [&](const Tattoo& tattoo) { return tattoo.Name == name; });
    return found != _catalogue.end() ? &*found : nullptr;
}

bool ChangerTattooSelection::IsPicked(std::string_view name) const {
    return std::find(_picked.begin(), _picked.end(), name) != _picked.end();
}

bool ChangerTattooSelection::Toggle(std::string_view name) {
    auto picked = std::find(_picked.begin(), _picked.end(), name);
    if (picked != _picked.end()) {
        _picked.erase(picked);
        return false;
    }
    // The limit is the smaller of the two counts: 3 spots with 2 catalogue entries allow 2 picks.
    if (Find(name) == nullptr || _picked.size() >= std::min(_spots, _catalogue.size())) {
        return false;
    }
    _picked.emplace_back(name);
    return true;
}

int ChangerTattooSelection::GetSumCost() const {
    // Summed in 64 bits so that adding several large 32-bit prices cannot overflow before the
    // clamp below.
    int64_t sum = 0;
    for (const std::string& name : _picked) {
        for (const Tattoo& tattoo : _catalogue) {
            if (tattoo.Name == name) {
                sum += tattoo.Cost;
            }
        }
    }
    // Prices are 32-bit; a sum beyond that is more than any balance holds.
    return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

bool ChangerTattooSelection::Buy(SeasonData& season, int gems,
                                 const std::function<void(int)>& spend,
                                 const std::function<void()>& save) {
    // Taken before the loop, which sets prices to 0 as it goes.
    const int sum = GetSumCost();
    if (sum <= 0 || gems < sum) {
        return false;
    }
    spend(sum);
    for (Tattoo& tattoo : _catalogue) {
        if (!IsPicked(tattoo.Name) || season.tattoos.Contains(tattoo.Name)) {
            continue;
        }
        // Keeps a name from being stored twice when two catalogue entries share it.
        if (!season.tattoosPurchases.Contains(tattoo.Name)) {
            season.tattoosPurchases.Add(tattoo.Name);
            save();
        }
        // The entry now adds nothing to GetSumCost, so a repeated Buy does not charge for it
        // again.
        tattoo.SetZeroPrice();
    }
    return true;
}

// Call it after Buy: a picked tattoo that still has a price and is not in the bought list is left
// off. Clearing first loses no pick, as the list is rebuilt from _picked.
void ChangerTattooSelection::Equip(SeasonData& season) const {
    season.tattoos.Clear();
    for (const std::string& name : _picked) {
        // A free tattoo is owned once picked: no purchase would ever record it.
        const Tattoo* entry = Find(name);
        if (entry != nullptr && entry->Cost == 0 && !season.tattoosPurchases.Contains(name)) {
            season.tattoosPurchases.Add(name);
        }
        if (season.tattoosPurchases.Contains(name)) {
            season.tattoos.Add(name);
        }
    }
}

}  // namespace Customisation
