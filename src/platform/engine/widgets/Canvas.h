// The root of a piece of user interface: widgets under a canvas with a higher sorting order are
// drawn above, and hit before, those of a lower one (the screen fader sits on a high one). Within
// one order, later objects in scene order are on top.
#pragma once

#include <string>

#include "platform/engine/Component.h"

namespace Engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    // The camera that draws this canvas; empty for a screen overlay.
    std::string cameraName;

    // The order of the nearest enabled canvas enclosing `object`; 0 when there is none.
    static int SortingOrderOf(const GameObject& object);
};

}  // namespace Engine
