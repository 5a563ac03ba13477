#include "social/FacebookManager.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
FacebookManager& GameCore::fb() {
    return FacebookManager::Get();
}
