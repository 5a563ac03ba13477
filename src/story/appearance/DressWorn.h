// Which dress the heroine wears in a season: the outfit of the outfit type she has on (set by the
// story, the dressing-up screen or the builder), else the dress last chosen, else "Casual".
#pragma once

#include <string>

class SeasonData;

namespace Customisation {

class DressWorn {
public:
    // With a current outfit type: the dress stored under it, "Casual" when the type has none.
    // Without one: `dress`, "Casual" when empty. Never empty, so the dress layer always has a
    // sprite name to look up.
    static std::string Of(const SeasonData& season);

    static constexpr const char* kDefault = "Casual";
};

}  // namespace Customisation
