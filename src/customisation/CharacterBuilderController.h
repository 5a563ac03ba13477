// Wires the character builder's buttons to its view and moves through the steps: Choose checks
// the gems a step costs and goes on, Confirm plays the look-confirmed effect and goes to the
// name, Back returns to the first step, Finish saves and opens the episode player on the build
// the end node named, Exit goes to the main menu without saving.
#pragma once

#include <cstdint>

#include "platform/engine/Routine.h"

namespace Model::Scenes {
class CharacterBuilderModel;
}

namespace Customisation {

class CharacterBuilderView;

class CharacterBuilderController {
public:
    static constexpr float kStarterPackOfferSeconds = 240.0f;

    // Sets the view up and wires it (Init).
    CharacterBuilderController(CharacterBuilderView& view,
                               ::Model::Scenes::CharacterBuilderModel& model);

    void Init();
    void MoveNextState();
    void OpenShop();
    void CloseShop();
    // What closing the shop brings back: the dress's sparkles, the screen without the shade.
    void OnShopClosed();
    void OnExitButtonClick();
    void OnChooseButtonClick();
    void OnConfirmButtonClick();
    void OnBackButtonClick();

    // Whether the shop may offer the starter pack when it opens; taken by an offer and set again
    // 240 s later. Shared by every screen with a shop.
    static bool& StarterPackOfferReady();

    CharacterBuilderView& View;
    ::Model::Scenes::CharacterBuilderModel& Model;

private:
    void WireButtons();
    void ShowSeasonColourButtons();
    // Step 3 of Choose: what the step now current shows.
    void EnterCurrentStep();
    static Engine::Routine RearmStarterPackOffer();

    uint64_t _confirmToken = 0;
    uint64_t _backToken = 0;
};

}  // namespace Customisation
