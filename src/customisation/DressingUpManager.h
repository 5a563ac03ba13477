// The dressing-up scene's manager: builds the screen through its factory when created.
#pragma once

#include "core/player/SceneManagerBase.h"
#include "customisation/DressingUpFactory.h"

namespace Model::Scenes {

class DressingUpManager final : public SceneManagerBase<DressingUpFactory> {};

}  // namespace Model::Scenes
