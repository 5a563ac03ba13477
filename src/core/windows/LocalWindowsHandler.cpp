#include "core/windows/LocalWindowsHandler.h"

namespace Handlers {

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
