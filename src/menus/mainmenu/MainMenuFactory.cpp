/*
 * Gives the model the product log found on the game manager's object; without that object,
 * productLog stays as it was.
 */
#include "menus/mainmenu/MainMenuFactory.h"

#include "analytics/ProductLogManager.h"
#include "core/base/SystemConstants.h"
#include "platform/engine/Engine.h"

namespace Menus {

void MainMenuFactory::ConfigureModel(MainMenuModel& model) {
    if (Engine::GameObject* manager =
            Engine::Current().Find(Constants::System::kGameManagerObject)) {
        model.productLog = manager->GetComponent<ProductLogManager>();
    }
}

}  // namespace Menus
