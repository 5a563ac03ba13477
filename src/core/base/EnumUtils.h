// Lists the values of an enumeration. C++ cannot enumerate an enum's values by itself, so an
// enumeration that is listed declares them once, next to its definition:
//     template <> struct EnumTraits<Currency> {
//         static constexpr Currency kValues[] = {Currency::Gems, Currency::Tickets};
//     };
#pragma once

#include <iterator>
#include <vector>

#include "core/base/ASingletonMonoConcrete.h"

template <typename T>
struct EnumTraits;

class EnumUtils : public ASingletonMonoConcrete<EnumUtils> {
public:
    static constexpr const char* kTypeName = "EnumUtils";

    // Every value of T, in declaration order.
    template <typename T>
    std::vector<T> GetValues() const {
        return std::vector<T>(std::begin(EnumTraits<T>::kValues), std::end(EnumTraits<T>::kValues));
    }
};
