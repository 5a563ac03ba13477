// The rules for buying and wearing tattoos, shared by the customisation screens: what the
// picked tattoos cost is paid at once, every picked tattoo is then owned (one priced 0 too:
// nothing to pay means it is the player's), and only owned tattoos are worn, in picked order.
#pragma once

#include <optional>
#include <string>
#include <vector>

class NewStorage;
class SeasonData;

namespace Customisation {

class TattooPicker;

class TattooPurchases {
public:
    // Pays the picker's GetSumCost() in gems and records every picked tattoo not bought yet in
    // the season's tattoosPurchases (saving the document when one is added), pricing it 0 from
    // then on. Returns the gems paid (0 for a pick that costs nothing), or none, with nothing
    // changed, when the player has fewer gems than that.
    static std::optional<int> BuyTattoo(TattooPicker& picker, NewStorage& storage,
                                        SeasonData& season);
    // Replaces the worn tattoos with the picked ones that are bought, in picked order.
    static void SetEquippedTattoos(const TattooPicker& picker, SeasonData& season);
    // The season's bought tattoo names.
    static std::vector<std::string> Bought(const SeasonData& season);
};

}  // namespace Customisation
