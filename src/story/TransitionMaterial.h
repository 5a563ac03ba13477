// Transition nodes author the transition manager's look and mode; the story model names them in
// its own namespace.
#pragma once

#include "core/TransitionMaterial.h"
#include "core/TransitionMode.h"

namespace Dialogue {

using ::TransitionMaterial;
using ::TransitionMode;

}  // namespace Dialogue
