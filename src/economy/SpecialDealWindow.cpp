/*
 * Show and the coroutine ShowCloseLater share the handle _showClose, which is set while a wait is
 * pending, so at most one wait runs however often the window is shown.
 */
#include "economy/SpecialDealWindow.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Tween.h"

bool SpecialDealWindow::Show() {
    const bool shown = AWindow::Show();
    if (closeButton != nullptr) {
        closeButton->gameObject().SetActive(false);
    }
    // A wait left from an earlier Show would reveal the button too early for this one.
    if (_showClose.has_value()) {
        StopCoroutine(*_showClose);
    }
    _showClose = StartCoroutine(ShowCloseLater());
    return shown;
}

Engine::Routine SpecialDealWindow::ShowCloseLater() {
    co_await Engine::WaitForSeconds(timeToShow);
    if (closeButton != nullptr) {
        closeButton->gameObject().SetActive(true);
    }
    for (Engine::Tween* tween : {closeFade, closeScale}) {
        if (tween != nullptr) {
            tween->ResetToBeginning();
            tween->PlayForward();
        }
    }
    _showClose.reset();
}
