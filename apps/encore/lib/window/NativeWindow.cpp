/*
 * Asks SDL for the window's X11 id.
 */
#include "window/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace Gui {

uint64_t NativeWindowId(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before filling the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE) {
        return 0;
    }
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem == SDL_SYSWM_X11) {
        return static_cast<uint64_t>(info.info.x11.window);
    }
#endif
    return 0;
}

}  // namespace Gui
