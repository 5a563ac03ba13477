// A window of the main menu whose screen comes later (the shop, settings, daily reward, gallery):
// its name, a line saying so, and a button back to the seasons.
#pragma once

#include "core/windows/AWindow.h"

namespace Engine {
class Button;
}

namespace Menus {

class MenuStandInWindow : public AWindow {
public:
    static constexpr const char* kMessage = "Coming in a later version.";

    Engine::Button* closeButton = nullptr;
};

}  // namespace Menus
