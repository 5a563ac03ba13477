// Builds the dressing-up screen: a model reading the dressing-up state, the scene's view and the
// controller that opens it.
#pragma once

#include "core/player/SceneFactory.h"
#include "customisation/DressingUpController.h"
#include "customisation/DressingUpModel.h"
#include "customisation/DressingUpView.h"

namespace Model::Scenes {

class DressingUpFactory final
    : public SceneFactory<DressingUpModel, DressingUpView, DressingUpController> {
protected:
    void ConfigureModel(DressingUpModel& model) override { model.ReadState(); }
};

}  // namespace Model::Scenes
