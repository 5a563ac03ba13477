// The calendar of one season: a snapping scroller of day pages, three episode tiles a day, each
// tile passed, playable or locked, and an optional last page announcing what comes next. Only the
// page in view is switched on, as a viewport would clip the others. Built once per season per
// menu, into the season's container (which holds the scroller and its "Viewport/Content").
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/widgets/Sprite.h"

namespace Engine {
class GameObject;
class PageScroller;
}  // namespace Engine

namespace Menus {

class EpisodeSelectController;

class ScrollSpan : public Engine::Component {
public:
    static constexpr const char* kAnnouncingPage = "announcing";
    static constexpr const char* kLockedText = "Complete the previous episodes to unlock it";

    struct Season {
        int seasonNumber = 1;
        int episodesCount = 0;
        // The season's poster named "episode " + number; none when the bundle lacks it.
        std::function<Engine::SpritePtr(const std::string&)> posters;
        std::map<std::string, std::string> descriptions;  // "episode N" -> text
        int currentEpisode = 1;
        std::vector<int> episodesPassed;
        std::string announcing;  // empty: no announcing page
        std::function<void()> onPlayButtonClick;
        std::function<void(Engine::GameObject& ticket)> updateTicketState;
    };

    // Fills `container` (holding a PageScroller and "Viewport/Content") with the season's days
    // and returns the calendar placed on it.
    static ScrollSpan& Build(Engine::GameObject& container, Season season);

    int seasonNumber() const { return _season.seasonNumber; }
    int PreviousEpisode() const { return _season.currentEpisode; }
    int DayCount() const { return _daysCount; }
    Engine::PageScroller* dayScroll() const { return _dayScroll; }

    // The number of the page the scroller aims at; 1 for the announcing page.
    int CurrentDay() const;
    // The episode chosen last, or 1 when none was.
    int CurrentEpisode() const;
    bool CurrentEpisodeLock() const;
    bool CurrentEpisodePassed() const;
    // The picker of day page `index` (0-based), or nullptr.
    EpisodeSelectController* PickerOfPage(int index) const;

private:
    void AddDay(int day);
    void AddAnnouncing(const std::string& text);
    Engine::GameObject& MakePage(const std::string& name, int day);
    void AddTile(Engine::GameObject& page, EpisodeSelectController& picker, int episode, int index);
    // Switches on the page in view only.
    void ShowPage(int index);
    // The tag of the chosen episode's tile on the targeted page; "" when it is not there.
    std::string SelectedTag() const;

    Season _season;
    Engine::GameObject* _content = nullptr;
    Engine::PageScroller* _dayScroll = nullptr;
    int _daysCount = 0;
};

}  // namespace Menus
