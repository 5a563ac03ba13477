// The character changer's controller: builds the view from the season record, wires the
// buttons, runs Finish (a moment of celebration, then the look is saved) and closes the
// changer back into the screen below, which redraws the heroine.
#pragma once

#include "platform/engine/Routine.h"

namespace Customisation {

class CharacterChangerModel;
class CharacterChangerView;

class CharacterChangerController {
public:
    // Seconds the confirmation is shown before the look is saved and the changer closes.
    static constexpr float kChoiceEffectSeconds = 2.0f;

    CharacterChangerController(CharacterChangerView& view, CharacterChangerModel& model);

    void Init();
    void OpenShop();
    void CloseShop();
    // Covers the screen, then closes the changer.
    void OnBackButtonClick();
    // Puts the player back into the screen below and unloads the changer's scene.
    void UnloadAsyncThisScene();

private:
    void Finish();
    Engine::Routine ShowChoiceEffect();

    CharacterChangerView& View;
    CharacterChangerModel& Model;
};

}  // namespace Customisation
