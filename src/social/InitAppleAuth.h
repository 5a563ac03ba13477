// The phone maker's sign-in. Only its registry entry exists so far; sign-in comes with the social
// work.
#pragma once

#include "core/base/ASingletonMonoConcrete.h"

class InitAppleAuth : public ASingletonMonoConcrete<InitAppleAuth> {
public:
    static constexpr const char* kTypeName = "InitAppleAuth";
};
