// Server time. Only its registry entry exists so far; the clock comes with the server time work.
#pragma once

#include "core/ASingletonMonoConcrete.h"

class TimeManager : public ASingletonMonoConcrete<TimeManager> {
public:
    static constexpr const char* kTypeName = "TimeManager";
};
