#include "social/SocialAuth.h"

#include "core/base/GameCore.h"

// The registry hands out this service; its accessor lives with it (see GameCore.h).
SocialAuth& GameCore::social() {
    return SocialAuth::Get();
}
