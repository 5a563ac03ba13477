// The special-deal offers of the shop. Only its registry entry exists so far; the offers come with
// the shop work.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"

class SpecialDealManager : public ASingletonMonoConcrete<SpecialDealManager> {
public:
    static constexpr const char* kTypeName = "SpecialDealManager";
};
