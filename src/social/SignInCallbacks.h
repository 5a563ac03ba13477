// The four notices every sign-in service gives its sign-in buttons: a login starts, succeeds
// (the new account is loaded), fails, or the player signed out (the guest account is loaded).
#pragma once

#include "platform/engine/Signal.h"

struct SignInCallbacks {
    Engine::Signal<> onLoginStart;
    Engine::Signal<> onLoginSuccess;
    Engine::Signal<> onLoginFailed;
    Engine::Signal<> onLogout;
};
