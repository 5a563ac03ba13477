// Builds the character builder: its model (with the dresses of the state that opened it), the
// scene's CharacterBuilderView, and the controller that sets the screen up.
#pragma once

#include "core/player/SceneFactory.h"
#include "customisation/CharacterBuilderController.h"
#include "customisation/CharacterBuilderModel.h"
#include "customisation/CharacterBuilderView.h"

namespace Customisation {

class CharacterBuilderFactory final
    : public SceneFactory<::Model::Scenes::CharacterBuilderModel, CharacterBuilderView,
                          CharacterBuilderController> {
protected:
    void ConfigureModel(::Model::Scenes::CharacterBuilderModel& model) override {
        model.ReadClothesFromState();
    }
};

}  // namespace Customisation
