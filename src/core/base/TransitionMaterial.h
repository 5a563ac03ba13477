// The look of a screen transition: a star wipe or a plain fade. The numbers are the ones authored
// content (transition nodes) stores.
#pragma once

enum class TransitionMaterial : int {
    Stars = 0,
    Fade = 1,
};
