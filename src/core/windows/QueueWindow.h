// A window waiting for its turn in the window manager's queue.
#pragma once

#include "core/windows/WindowBGPos.h"
#include "platform/engine/LifeToken.h"

class AWindow;

struct QueueWindow {
    Engine::WeakRef<AWindow> window;
    WindowBGPos windowPos = WindowBGPos::underAll;
    bool windowBGTransparent = false;
};
