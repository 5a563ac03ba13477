// The look and the mode of a screen transition, as transition nodes author them. The numbers are
// stored, so they are fixed.
#pragma once

namespace Dialogue {

enum class TransitionMaterial { Stars = 0, Fade = 1 };

enum class TransitionMode { In = 0, InOut = 1, Out = 2 };

}  // namespace Dialogue
