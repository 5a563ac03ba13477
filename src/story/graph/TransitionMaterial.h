// Transition nodes author the transition manager's look and mode; the story model names them in
// its own namespace.
#pragma once

#include "core/base/TransitionMaterial.h"
#include "core/base/TransitionMode.h"

namespace Dialogue {

using ::TransitionMaterial;
using ::TransitionMode;

}  // namespace Dialogue
