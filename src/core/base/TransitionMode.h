// Which way a screen transition goes: In covers the screen, Out uncovers it. InOut behaves
// exactly like In. The numbers are the ones authored content stores.
#pragma once

enum class TransitionMode : int {
    In = 0,
    InOut = 1,
    Out = 2,
};
