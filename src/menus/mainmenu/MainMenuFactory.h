// Builds the main menu's model, view and controller; the model also takes the product-analytics
// log of the "GameManager" object.
#pragma once

#include "core/player/SceneFactory.h"
#include "menus/mainmenu/MainMenuController.h"
#include "menus/mainmenu/MainMenuModel.h"
#include "menus/mainmenu/MainMenuView.h"

namespace Menus {

class MainMenuFactory : public SceneFactory<MainMenuModel, MainMenuView, MainMenuController> {
protected:
    void ConfigureModel(MainMenuModel& model) override;
};

}  // namespace Menus
