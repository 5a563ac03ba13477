// The persistent request queue to the backend. Only its registry entry and the calls the
// application lifecycle makes exist so far; the queue comes with the backend work.
#pragma once

#include "core/ASingletonMonoConcrete.h"

class NewInternetManager : public ASingletonMonoConcrete<NewInternetManager> {
public:
    static constexpr const char* kTypeName = "NewInternetManager";

    // Writes the pending requests to disk. There is no queue yet, so there is nothing to write.
    void SavingRequests() {}
};
