// The character changer scene's manager: builds the screen through its factory when created.
#pragma once

#include "core/player/SceneManagerBase.h"
#include "customisation/CharacterChangerFactory.h"

namespace Customisation {

class CharacterChangerManager final : public SceneManagerBase<CharacterChangerFactory> {};

}  // namespace Customisation
