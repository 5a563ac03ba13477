// The window stack, the blocking overlay and the error screens. Only its registry entry exists so
// far; the windows come with the window work.
#pragma once

#include "core/ASingletonMonoConcrete.h"

class WindowManager : public ASingletonMonoConcrete<WindowManager> {
public:
    static constexpr const char* kTypeName = "WindowManager";
};
