// The analytics hub that turns game reports into named events. Only its registry entry exists so
// far; the events come with the analytics work.
#pragma once

#include "core/ASingletonMonoConcrete.h"

class AnalyticsManager : public ASingletonMonoConcrete<AnalyticsManager> {
public:
    static constexpr const char* kTypeName = "AnalyticsManager";
};
