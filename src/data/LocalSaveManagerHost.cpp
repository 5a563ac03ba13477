#include "data/LocalSaveManagerHost.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
LocalSaveManager& GameCore::localSaveManager() {
    return LocalSaveManagerHost::Get().files;
}
