// The character builder scene's manager: builds the screen through its factory when created.
#pragma once

#include "core/player/SceneManagerBase.h"
#include "customisation/CharacterBuilderFactory.h"

namespace Customisation {

class CharacterBuilderManager final : public SceneManagerBase<CharacterBuilderFactory> {};

}  // namespace Customisation
