// The global screen scene's manager: builds the screen through its factory when created.
#pragma once

#include "core/player/SceneManagerBase.h"
#include "menus/GlobalScreenFactory.h"

namespace Model::Scenes {

class GlobalScreenManager final : public SceneManagerBase<GlobalScreenFactory> {};

}  // namespace Model::Scenes
