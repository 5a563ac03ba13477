// Buying and wearing the picked tattoos.
#include "customisation/TattooPurchases.h"

#include "core/base/Currency.h"
#include "core/base/GameCore.h"
#include "customisation/TattooPicker.h"
#include "data/NewStorage.h"
#include "data/PlayerInfo.h"
#include "data/values/SeasonData.h"

namespace Customisation {

std::optional<int> TattooPurchases::BuyTattoo(TattooPicker& picker, NewStorage& storage,
                                              SeasonData& season) {
    const int sum = picker.GetSumCost();
    if (storage.diamonds.Value() < sum) {
        return std::nullopt;
    }
    if (sum > 0) {
        storage.AddCurrency(-sum, Currency::Gems, 0.0f);
    }
    bool added = false;
    for (Tattoo& tattoo : picker.tattoos) {
        if (!picker.IsPicked(tattoo.Name)) {
            continue;
        }
        tattoo.SetZeroPrice();
        if (!season.tattoosPurchases.Contains(tattoo.Name)) {
            season.tattoosPurchases.Add(tattoo.Name);
            added = true;
        }
    }
    if (added) {
        GameCore::playerInfo().Notify();
    }
    return sum;
}

void TattooPurchases::SetEquippedTattoos(const TattooPicker& picker, SeasonData& season) {
    season.tattoos.Clear();
    for (const std::string& name : picker.pickedTattoo) {
        if (season.tattoosPurchases.Contains(name)) {
            season.tattoos.Add(name);
        }
    }
}

std::vector<std::string> TattooPurchases::Bought(const SeasonData& season) {
    std::vector<std::string> names;
    for (const NullableString& name : season.tattoosPurchases) {
        if (name.has_value()) {
            names.push_back(*name);
        }
    }
    return names;
}

}  // namespace Customisation
