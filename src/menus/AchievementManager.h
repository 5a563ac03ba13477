// The gallery of achievements. Only its registry entry exists so far; the gallery comes with the
// settings and achievements work.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"

class AchievementManager : public ASingletonMonoConcrete<AchievementManager> {
public:
    static constexpr const char* kTypeName = "AchievementManager";
};
