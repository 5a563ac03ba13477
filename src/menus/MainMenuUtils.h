// References the main menu leaves for other screens: its model, and the screen objects of the gem
// and ticket counters that flying-currency effects aim at. Set by the main menu while it is open.
#pragma once

#include "core/base/ASingleton.h"

namespace Engine {
class GameObject;
}
namespace Menus {
class MainMenuModel;
}

class MainMenuUtils : public ASingleton<MainMenuUtils> {
public:
    Menus::MainMenuModel* Model = nullptr;
    Engine::GameObject* GemHolder = nullptr;
    Engine::GameObject* TicketsHolder = nullptr;
};
