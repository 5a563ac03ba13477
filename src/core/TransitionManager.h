// Screen transitions (fades between scenes). An empty shell so that the registries can hand it out;
// the transitions come with their own work.
#pragma once

#include "core/ASingletonMonoConcrete.h"

class TransitionManager : public ASingletonMonoConcrete<TransitionManager> {
public:
    static constexpr const char* kTypeName = "TransitionManager";
};
