/*
 * Holds one shared pointer, null until SetCurrent replaces it, without owning it.
 */
#include "menus/SignInSettings.h"

namespace {
SignInSettings* g_current = nullptr;
}

SignInSettings* SignInSettings::Current() {
    return g_current;
}

void SignInSettings::SetCurrent(SignInSettings* settings) {
    g_current = settings;
}
