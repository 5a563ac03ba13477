// The window system's own id of an SDL window, for tests that drive it from outside (xdotool).
// Kept apart: the X11 headers it needs define macros (Expose, Window, ...) that clash with names
// of the game.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace Gui {

// The X11 window id; 0 when the window is not on X11.
uint64_t NativeWindowId(SDL_Window* window);

}  // namespace Gui
