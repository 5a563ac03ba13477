// The dressing-up screen's controller: opens the view and wires its buttons (carousel, Confirm,
// exit, the shop and the not-enough-gems panel).
#pragma once

#include "customisation/DressingUpModel.h"
#include "customisation/DressingUpView.h"

namespace Model::Scenes {

class DressingUpController {
public:
    // Runs Init.
    DressingUpController(DressingUpView& view, DressingUpModel& model);

    void Init();
    // The gems tab of the shop over the screen; the side particles stop meanwhile.
    void OpenShop();
    // After the shop closed: the side particles again for a priced dress, and the room.
    void CloseShop();
    // Back to the main menu without leaving the dressing-up state through its exit step: the
    // story position and the outfit type stay as they were.
    void OnExitButtonClick();

    DressingUpView& View;
    DressingUpModel& Model;
};

}  // namespace Model::Scenes
