// The main menu scene's manager: builds the screen through its factory when the scene loads.
#pragma once

#include "core/player/SceneManagerBase.h"
#include "menus/mainmenu/MainMenuFactory.h"

namespace Menus {

class MainMenuManager : public SceneManagerBase<MainMenuFactory> {};

}  // namespace Menus
