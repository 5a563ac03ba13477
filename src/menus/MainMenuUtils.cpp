#include "menus/MainMenuUtils.h"

#include "core/base/UtilsManager.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
MainMenuUtils& UtilsManager::menu() {
    return MainMenuUtils::Get();
}
