// The dress the heroine wears, from her season record.
#include "story/appearance/DressWorn.h"

#include "data/values/SeasonData.h"

namespace Customisation {

namespace {

std::string TextOrDefault(const DataValue<NullableString>& value) {
    const NullableString& text = value.Value();
    return text && !text->empty() ? *text : std::string(DressWorn::kDefault);
}

}  // namespace

std::string DressWorn::Of(const SeasonData& season) {
    const NullableString& type = season.currentOutfitType.Value();
    if (!type || type->empty()) {
        return TextOrDefault(season.dress);
    }
    // Once a type is set, `season.dress` is no longer consulted: with type "Evening" absent from
    // the outfits and dress "Red", the answer is "Casual", not "Red".
    const DataValue<NullableString>* outfit = season.outfits.Find(*type);
    return outfit != nullptr ? TextOrDefault(*outfit) : std::string(kDefault);
}

}  // namespace Customisation
