#include "social/InitAppleAuth.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
InitAppleAuth& GameCore::apple() {
    return InitAppleAuth::Get();
}
