// Builds the character changer: its model (with the player and the product log of the
// "GameManager" object), the scene's view, and the controller that draws the heroine.
#pragma once

#include "core/player/SceneFactory.h"
#include "customisation/CharacterChangerController.h"
#include "customisation/CharacterChangerModel.h"
#include "customisation/CharacterChangerView.h"

namespace Customisation {

class CharacterChangerFactory final
    : public SceneFactory<CharacterChangerModel, CharacterChangerView, CharacterChangerController> {
};

}  // namespace Customisation
