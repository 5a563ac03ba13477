#include "economy/AdsManager.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
AdsManager& GameCore::ads() {
    return AdsManager::Get();
}
