// A price in gems as the customisation screens write it: "1 gem", "30 gems".
#pragma once

#include <string>

namespace Customisation {

inline std::string PriceText(int gems) {
    return std::to_string(gems) + (gems == 1 ? " gem" : " gems");
}

}  // namespace Customisation
