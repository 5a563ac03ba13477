// The windows placed in one screen (the main menu's, the episode player's), shown one at a time
// by this handler rather than by the global window manager.
#pragma once

#include <vector>

#include "core/windows/AWindow.h"

namespace Handlers {

class LocalWindowsHandler {
public:
    explicit LocalWindowsHandler(std::vector<AWindow*> windows)
        : _existWindows(std::move(windows)) {}

    template <typename T>
    T* GetWindowInstance() const {
        for (AWindow* window : _existWindows) {
            if (T* typed = dynamic_cast<T*>(window)) {
                return typed;
            }
        }
        LogMissingWindow();
        return nullptr;
    }

    // Closes the open window (if any) and shows the T.
    template <typename T>
    T* OpenWindowByType() {
        T* window = GetWindowInstance<T>();
        if (window != nullptr) {
            OpenNewWindowAndCloseLast(window);
        }
        return window;
    }

    // Shows the T over the open window, which stays open and recorded.
    template <typename T>
    T* OpenWindowWithoutCloseLast() {
        T* window = GetWindowInstance<T>();
        if (window != nullptr) {
            window->Show();
        }
        return window;
    }

    void OpenNewWindowAndCloseLast(AWindow* window);
    AWindow* GetCurrentWindow() const { return _openedWindow; }

private:
    // Logs, in red, a lookup that found no window.
    static void LogMissingWindow();

    std::vector<AWindow*> _existWindows;
    AWindow* _openedWindow = nullptr;
};

}  // namespace Handlers
