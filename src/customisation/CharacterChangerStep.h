// The steps of the character changer, in the order Choose walks them. A step's name is the
// animator trigger that shows its panel, and the view's title.
#pragma once

#include <string_view>

namespace Customisation {

enum class CharacterChangerStep { race = 0, hair = 1, tattoo = 2, first_look = 3 };

constexpr std::string_view StepName(CharacterChangerStep step) {
    switch (step) {
        case CharacterChangerStep::race:
            return "race";
        case CharacterChangerStep::hair:
            return "hair";
        case CharacterChangerStep::tattoo:
            return "tattoo";
        case CharacterChangerStep::first_look:
            return "first_look";
    }
    return "";
}

}  // namespace Customisation
