// The global screen's controller: opens the view and wires the tutorial, warning, exit and home
// buttons.
#pragma once

#include "menus/GlobalScreenModel.h"
#include "menus/GlobalScreenView.h"

namespace Model::Scenes {

class GlobalScreenController {
public:
    // Runs InitView.
    GlobalScreenController(GlobalScreenView& view, GlobalScreenModel& model);

    void InitView();
    // The home button: the main menu, without the hub state's exit step, so the hub and its
    // played list stay stored for the next visit.
    void OnExitButtonClick();

    GlobalScreenView& View;
    GlobalScreenModel& Model;

private:
    void OnTutorialOk();
};

}  // namespace Model::Scenes
