// The main menu's episode window: the calendar of the chosen season. Each time it shows it waits
// for the targeted day page to be ready and chooses an episode there: the season's current one
// on its own day, else the day's first; the same choice follows every change of page.
#pragma once

#include <functional>
#include <optional>

#include "core/windows/AWindow.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"

namespace Menus {

class MainMenuModel;
class ScrollSpan;

class EpisodeWindow : public AWindow {
public:
    static constexpr float kPollSeconds = 0.1f;

    MainMenuModel* model = nullptr;
    // The calendar shown (the view's SeasonScroll).
    std::function<ScrollSpan*()> calendar;

    // Chooses the episode of the targeted day page; false when that page is not ready yet.
    bool SelectDayEpisode();
    // True while the window waits for its day page.
    bool Polling() const { return _polling.has_value(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Routine WaitForDayPage();
    void StopFollowingPages();

    std::optional<Engine::RoutineHandle> _polling;
    // Weak: the calendar may go first when the scene is torn down.
    Engine::WeakRef<ScrollSpan> _followed;
    std::optional<Engine::Signal<int>::Token> _pageChanged;
};

}  // namespace Menus
