#include "menus/AchievmentManager.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
AchievmentManager& GameCore::achievments() {
    return AchievmentManager::Get();
}
