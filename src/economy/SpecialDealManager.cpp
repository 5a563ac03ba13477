#include "economy/SpecialDealManager.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
SpecialDealManager& GameCore::specialDealManager() {
    return SpecialDealManager::Get();
}
