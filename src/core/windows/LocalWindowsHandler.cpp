/*
 * Keeps a record of a screen's open window: opening another closes the recorded one first, and
 * null just closes and forgets it.
 */
#include "core/windows/LocalWindowsHandler.h"

#include "core/base/Dbg.h"

namespace Handlers {

void LocalWindowsHandler::LogMissingWindow() {
    Dbg::Log("Can't find this window", Dbg::Red);
}

void LocalWindowsHandler::OpenNewWindowAndCloseLast(AWindow* window) {
    if (_openedWindow != nullptr) {
        _openedWindow->Close();
    }
    _openedWindow = window;
    if (window != nullptr) {
        window->Show();
    }
}

}  // namespace Handlers
