/*
 * Retries SelectDayEpisode in a coroutine until the targeted page is ready, then runs the same
 * method on each page change. Disabling the window ends both, so every showing starts afresh.
 */
#include "menus/mainmenu/EpisodeWindow.h"

#include "menus/calendar/EpisodeCalendar.h"
#include "menus/calendar/EpisodeSelectController.h"
#include "menus/calendar/ScrollSpan.h"
#include "menus/mainmenu/MainMenuModel.h"
#include "platform/engine/widgets/PageScroller.h"

namespace Menus {

void EpisodeWindow::OnEnable() {
    // A second enable replaces the running wait, so two routines never poll side by side.
    if (_polling) {
        StopCoroutine(*_polling);
    }
    _polling = StartCoroutine(WaitForDayPage());
}

void EpisodeWindow::OnDisable() {
    _polling.reset();  // the engine stops a disabled component's routines
    StopFollowingPages();
}

Engine::Routine EpisodeWindow::WaitForDayPage() {
    const Engine::WaitForSeconds poll(kPollSeconds);
    while (!SelectDayEpisode()) {
        co_await poll;
    }
    _polling.reset();
    // Drops an earlier subscription first; otherwise one page change would choose the episode
    // twice.
    StopFollowingPages();
    ScrollSpan* shown = calendar ? calendar() : nullptr;
    if (shown == nullptr || shown->dayScroll() == nullptr) {
        co_return;
    }
    _followed = shown;
    _pageChanged = shown->dayScroll()->onPageChanged.Add([this](int) { SelectDayEpisode(); });
}

void EpisodeWindow::StopFollowingPages() {
    ScrollSpan* followed = _followed.Get();
    if (followed != nullptr && _pageChanged && followed->dayScroll() != nullptr) {
        followed->dayScroll()->onPageChanged.Remove(*_pageChanged);
    }
    _followed = nullptr;
    _pageChanged.reset();
}

bool EpisodeWindow::SelectDayEpisode() {
    ScrollSpan* shown = calendar ? calendar() : nullptr;
    if (shown == nullptr || model == nullptr || shown->dayScroll() == nullptr) {
        return false;
    }
    // The targeted page itself, whatever its name: a season told so far aims at its last page,
    // which may be the announcing one.
    const int page = shown->dayScroll()->TargetPanel();
    EpisodeSelectController* picker = shown->PickerOfPage(page);
    if (picker == nullptr || !picker->Ready()) {
        return false;
    }
    // Pages count from 0: with 4 days, 0 to 3 are days and 4 is the announcing page. True ends the
    // polling, as there is nothing to wait for.
    if (page >= shown->DayCount()) {
        return true;  // the announcing page has no episodes to choose
    }
    const int day = page + 1;
    const int current = model->CurrentEpisode();
    if (model->CurrentDay() == day) {
        picker->OnEpisodeSelectButtonClick(current, EpisodeCalendar::TileOf(current));
        return true;
    }
    // On another day than the current one, its first episode goes on tile 0.
    picker->OnEpisodeSelectButtonClick(EpisodeCalendar::FirstEpisodeOf(day), 0);
    return true;
}

}  // namespace Menus
