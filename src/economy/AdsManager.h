// Rewarded and interstitial advertisements. Only its registry entry exists so far; the ad flow
// comes with the economy work.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"

class AdsManager : public ASingletonMonoConcrete<AdsManager> {
public:
    static constexpr const char* kTypeName = "AdsManager";
};
