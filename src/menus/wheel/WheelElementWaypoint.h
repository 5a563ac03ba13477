// One stop of a season card on the wheel: where it goes, how it is turned, how visible it is,
// and how long one move there takes.
#pragma once

#include "platform/engine/Math.h"

namespace Menus {

struct WheelElementWaypoint {
    Engine::Vector3 targetPosition;
    Engine::Vector3 targetRotation;  // Euler angles in degrees
    float targetAlpha = 1.0f;
    float rotateTime = 1.0f;  // seconds
};

}  // namespace Menus
