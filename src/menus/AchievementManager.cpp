#include "menus/AchievementManager.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
AchievementManager& GameCore::achievements() {
    return AchievementManager::Get();
}
