// Builds the global screen: a model over the current hub state, the scene's view and the
// controller that opens it.
#pragma once

#include "core/player/SceneFactory.h"
#include "menus/GlobalScreenController.h"
#include "menus/GlobalScreenModel.h"
#include "menus/GlobalScreenView.h"

namespace Model::Scenes {

class GlobalScreenFactory final
    : public SceneFactory<GlobalScreenModel, GlobalScreenView, GlobalScreenController> {};

}  // namespace Model::Scenes
