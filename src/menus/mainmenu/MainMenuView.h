// The main menu's widgets and what the controller asks of them: the calendars of the seasons,
// the panels and windows, the preloader shown while an episode downloads, the header.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/player/SceneView.h"
#include "menus/mainmenu/MainMenuModel.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Signal.h"

class AWindow;

namespace Engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Engine

namespace Handlers {
class LocalWindowsHandler;
}

namespace Menus {

class EpisodeWindow;
class NavigationBarController;
class ScrollSpan;
class SeasonWindow;

class MainMenuView : public SceneView<MainMenuModel> {
public:
    MainMenuView();
    ~MainMenuView() override;

    // Counters and their buttons.
    Engine::Button* DiamondsButton = nullptr;
    Engine::Button* TicketsButton = nullptr;
    Engine::Button* TicketsWarningButton = nullptr;
    Engine::Button* DoubleRewardButton = nullptr;
    Engine::Button* ReplyButton = nullptr;
    Engine::Button* SeasonPlayButton = nullptr;
    Engine::GameObject* gemPosition = nullptr;
    Engine::GameObject* ticketPosition = nullptr;

    // Panels.
    Engine::GameObject* DoubleRewardPanel = nullptr;
    Engine::GameObject* TicketsWarningPanel = nullptr;
    Engine::GameObject* FBWarningPanel = nullptr;
    Engine::GameObject* ReplyPanel = nullptr;
    Engine::Text* ReplyText = nullptr;
    Engine::GameObject* NeedTicketInfo = nullptr;
    Engine::GameObject* LockedPanel = nullptr;
    Engine::GameObject* EpisodesPanel = nullptr;
    Engine::GameObject* Preloader = nullptr;
    Engine::GameObject* Header = nullptr;
    Engine::GameObject* DefaultHeader = nullptr;
    Engine::GameObject* GalleryHeader = nullptr;

    // The preloader.
    Engine::Image* ProgressBar = nullptr;
    Engine::Text* PreloaderProgressBarUpperText = nullptr;
    std::string PreloaderTexts;  // JSON: {"progress_bar": [texts]}

    // One container per season, in season order, and the calendars built into them.
    std::vector<Engine::GameObject*> ScrollPanelsRootContainers;
    std::vector<ScrollSpan*> scrollSeasons;
    ScrollSpan* SeasonScroll = nullptr;
    int episodeToReplay = 0;

    // Windows, shown one at a time by the handler.
    AWindow* shopWindow = nullptr;
    SeasonWindow* seasonWindow = nullptr;
    AWindow* settingsWindow = nullptr;
    AWindow* dailyRewardWindow = nullptr;
    EpisodeWindow* episodeWindow = nullptr;
    AWindow* achievmentWindow = nullptr;
    AWindow* sorryWindow = nullptr;
    std::unique_ptr<Handlers::LocalWindowsHandler> windowsHandler;
    NavigationBarController* navigationBar = nullptr;

    // The calendars' play button.
    Engine::Signal<> OnEpisodePlayButtonClick;
    // Shows a rewarded ad and calls its argument once it was watched to the end: each of the
    // menu's ads passes the reward of its own placement. Empty: no ad service, the ad buttons do
    // nothing.
    std::function<void(std::function<void()> onRewarded)> ShowRewardedAd;
    // Whether the ticket icon shows for the episode just chosen.
    std::function<void(Engine::GameObject& ticket)> UpdateTicketState;

    // Builds the calendars of the seasons whose posters are loaded and sets up the windows.
    void Init();
    void InitWindows();
    // Builds the calendar of `seasonNumber` into its container (once per menu).
    ScrollSpan* GenerateEpisodes(int seasonNumber);
    ScrollSpan* CalendarOf(int seasonNumber) const;
    // Shows `ticket` when opening the chosen episode costs one.
    void NeedTicketUpdate(Engine::GameObject& ticket);
    void ShowReplayWindow(int episode);
    // Fades `object`'s group to 1 (visible) or 0 over 0.2 s; hidden, it is switched off at the
    // end. `callback` (may be empty) runs once the fade is done.
    void SetVisibility(Engine::GameObject& object, bool visible, std::function<void()> callback);
    // Scrolls the calendar shown to the day of the season's current episode.
    void GoToPanel();
    void GeneratePreloader();
    void UpdateLoadingBar(float progress);
    void ChangeHeaderView(bool isGalleryState);

private:
    Engine::Routine Fade(Engine::GameObject& object, bool visible, std::function<void()> callback);
    Engine::Routine ScrollToToday();
    Engine::Routine ChangePreloaderText(std::vector<std::string> texts);
};

}  // namespace Menus
