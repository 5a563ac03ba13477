/*
 * Turns the menu's buttons into actions on the view and the model. Opening an episode runs as a
 * chain: OnContinueButtonClick, OnEpisodePlayButtonClick or a confirmed replay leads to
 * SubTickets, which checks for a ticket, then LoadEpisode, which fetches the bundles, and
 * StartEpisode, which takes the ticket. Several steps end in callbacks that may arrive after the
 * menu is gone, so these hold a weak reference to the view and touch the controller only if it is
 * still there.
 */
#include "menus/mainmenu/MainMenuController.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/AnalyticsManager.h"
#include "analytics/ProductLogManager.h"
#include "backend/ConfigurationManager.h"
#include "backend/SaveThenContinue.h"
#include "backend/SeasonConfig.h"
#include "content/DownloadedContentManager.h"
#include "content/NewBundlesManager.h"
#include "core/base/Dbg.h"
#include "core/base/GameCore.h"
#include "core/base/UtilsManager.h"
#include "core/player/EpisodePlayerState.h"
#include "core/player/MainMenuState.h"
#include "core/windows/LocalWindowsHandler.h"
#include "core/windows/TransitionManager.h"
#include "core/windows/WindowManager.h"
#include "data/NewStorage.h"
#include "menus/MainMenuUtils.h"
#include "menus/SorryWindow.h"
#include "menus/calendar/ScrollSpan.h"
#include "menus/mainmenu/EpisodeWindow.h"
#include "menus/mainmenu/MainMenuModel.h"
#include "menus/mainmenu/MainMenuView.h"
#include "menus/mainmenu/MenuStandInWindow.h"
#include "menus/mainmenu/NavigationBarController.h"
#include "menus/mainmenu/SeasonWindow.h"
#include "menus/wheel/EpisodesWheel.h"
#include "menus/wheel/EpisodesWheelElement.h"
#include "platform/engine/Engine.h"
#include "platform/engine/widgets/Button.h"

namespace Menus {

namespace {

using Model::PlayerStates::MainMenuState;

// A button the view does not have is skipped, so callers pass the view's pointers unchecked.
void Wire(Engine::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->onClick.Add(std::move(action));
    }
}

void Show(Engine::GameObject* panel, bool shown) {
    if (panel != nullptr) {
        panel->SetActive(shown);
    }
}

void LogProduct(const MainMenuModel& model, const char* entry, nlohmann::ordered_json params) {
    if (model.productLog != nullptr) {
        model.productLog->Log(entry, params);
    }
}

}  // namespace

// The order counts: the current episode is moved on and UpdateTicketState is set before Init, so
// the view is set up with both in place.
MainMenuController::MainMenuController(MainMenuView& view, MainMenuModel& model)
    : _view(view), _model(model) {
    _view.OnEpisodePlayButtonClick.Add([this] { OnEpisodePlayButtonClick(); });
    CheckForUpdateCurrentEpisode();
    _view.UpdateTicketState = [this](Engine::GameObject& ticket) {
        _view.NeedTicketUpdate(ticket);
    };
    _view.Init();
    InitView();
}

void MainMenuController::CheckForUpdateCurrentEpisode() {
    _model.AdvancePastPassedEpisode();
}

void MainMenuController::InitView() {
    Wire(_view.SeasonPlayButton, [this] { OnSeasonPlayButtonClick(); });
    Wire(_view.DiamondsButton, [this] { OpenShop(0); });
    Wire(_view.TicketsButton, [this] { OpenShop(1); });
    Wire(_view.TicketsWarningButton, [this] {
        Show(_view.TicketsWarningPanel, false);
        OpenShop(1);
    });
    Wire(_view.DoubleRewardButton, [this] { OnDoubleRewardButtonClick(); });
    Wire(_view.ReplyButton, [this] { OnReplyButtonClick(); });
    if (_view.seasonWindow != nullptr) {
        Wire(_view.seasonWindow->continueButton, [this] { OnContinueButtonClick(); });
    }
    if (NavigationBarController* bar = _view.navigationBar) {
        bar->openSeasons = [this] {
            _view.windowsHandler->OpenNewWindowAndCloseLast(_view.seasonWindow);
        };
        bar->openSettings = [this] {
            _view.windowsHandler->OpenNewWindowAndCloseLast(_view.settingsWindow);
        };
        bar->openDailyReward = [this] {
            // Pressing the button while the daily reward is already open leaves the window as it
            // is instead of closing and reopening it.
            if (_view.windowsHandler->GetCurrentWindow() != _view.dailyRewardWindow) {
                _view.windowsHandler->OpenNewWindowAndCloseLast(_view.dailyRewardWindow);
            }
        };
        bar->openGallery = [this] {
            _view.windowsHandler->OpenNewWindowAndCloseLast(_view.achievmentWindow);
        };
        bar->showRewardedAd = _view.ShowRewardedAd;
        for (AWindow* window : {_view.shopWindow, _view.settingsWindow, _view.dailyRewardWindow,
                                _view.achievmentWindow}) {
            if (auto* standIn = dynamic_cast<MenuStandInWindow*>(window)) {
                Wire(standIn->closeButton, [bar] {
                    bar->openSeasons();
                    bar->PressButton(bar->backButton);
                });
            }
        }
    }
    // The shared menu helpers get this menu's model and counter positions before the entry flags
    // are acted on, since those may already open a window.
    MainMenuUtils& utils = GameCore::utils().menu();
    utils.Model = &_model;
    utils.GemHolder = _view.gemPosition;
    utils.TicketsHolder = _view.ticketPosition;
    ActOnEntryFlags();
}

// The flags travel in the player state. Any other kind of state carries none, so only the sorry
// prompt is considered; with OpenSettings set, that prompt is held back.
void MainMenuController::ActOnEntryFlags() {
    auto* state = dynamic_cast<MainMenuState*>(_model.State().get());
    if (state == nullptr) {
        CheckForSorryWindow();
        return;
    }
    Show(_view.DoubleRewardPanel, state->_doubleReward);
    Show(_view.FBWarningPanel, state->ShowFB);
    if (!state->OpenSettings) {
        CheckForSorryWindow();
    }
}

void MainMenuController::CheckForSorryWindow() {
    const std::string sorry = GameCore::config().RemoteJson("Sorry");
    // An empty JSON object means there is no message to show. The window opens on top, without
    // closing the one below.
    if (sorry == "{}" || Engine::Current().scenes().GetActiveScene().name == "Settings") {
        return;
    }
    if (SorryWindow::ShouldOffer(sorry) && _view.windowsHandler != nullptr) {
        _view.windowsHandler->OpenWindowWithoutCloseLast<SorryWindow>();
    }
}

void MainMenuController::OpenShop(int tab) {
    if (_view.windowsHandler != nullptr) {
        _view.windowsHandler->OpenNewWindowAndCloseLast(_view.shopWindow);
    }
    Dbg::Log("[MainMenuController] :: OpenShop :: tab " + std::to_string(tab), Dbg::Cyan);
    if (_view.navigationBar != nullptr) {
        _view.navigationBar->PressButton(nullptr);
    }
}

void MainMenuController::OnDoubleRewardButtonClick() {
    if (!_view.ShowRewardedAd) {
        return;
    }
    // The reward belongs to this ad only: the free gem's ad pays the free gem.
    Engine::WeakRef<MainMenuView> view(&_view);
    _view.ShowRewardedAd([this, view] {
        if (view) {
            DoubleGemForAd();
        }
    });
}

void MainMenuController::DoubleGemForAd() {
    _model.Storage().AddCurrency(1, Currency::Gems, 0.0f);
    GameCore::analytics().Send_GameCurrencyEarn(Currency::Gems, 1,
                                                GameCurrencyReceiveType::DoubleGem);
    Dbg::Log("Double Gems for Ads");
    Show(_view.DoubleRewardPanel, false);
}

void MainMenuController::OnSeasonPlayButtonClick() {
    const EpisodesWheelElement* middle =
        _view.seasonWindow != nullptr && _view.seasonWindow->episodeWheel != nullptr
            ? _view.seasonWindow->episodeWheel->GetMiddleEpisode()
            : nullptr;
    // The element in the middle of the wheel is the season chosen; without a wheel or a middle
    // element the model's season stays.
    const int season = middle != nullptr ? middle->seasonIndex : _model.SeasonNumber();
    _model.SetSeasonNumber(season);
    if (_model.IsPostersLoaded(season)) {
        _view.GenerateEpisodes(season);
        OpenSeasonWindow();
        return;
    }
    // The calendar is generated in the callback because it needs the posters. The blocker covers
    // the wait and closes last, once the episode window has been opened over the season one.
    GameCore::windowManager().OpenBlocker(BlockerText::DownloadingPosters);
    Engine::WeakRef<MainMenuView> view(&_view);
    GameCore::bundles().LoadPostersBySeason(season, [this, view, season] {
        if (!view) {
            return;
        }
        _view.GenerateEpisodes(season);
        GameCore::loadedContentManager().SetLoadedContent(MainMenuModel::PostersBundleName(season),
                                                          true);
        OpenSeasonWindow();
        GameCore::windowManager().CloseBlocker();
    });
}

void MainMenuController::OpenSeasonWindow() {
    const EpisodesWheelElement* middle =
        _view.seasonWindow != nullptr && _view.seasonWindow->episodeWheel != nullptr
            ? _view.seasonWindow->episodeWheel->GetMiddleEpisode()
            : nullptr;
    if (middle != nullptr) {
        _model.SetSeasonNumber(middle->seasonIndex);
    }
    const int season = _model.SeasonNumber();
    // Seasons count from 1 and containers from 0: for season 2, containers[1] is switched on and
    // the others off.
    for (int n = 1; n <= static_cast<int>(_view.ScrollPanelsRootContainers.size()); ++n) {
        _view.ScrollPanelsRootContainers[n - 1]->SetActive(n == season);
    }
    // Set before the window opens: the episode window works on this calendar from the moment it is
    // enabled, and the play button reads its lock and passed state from it.
    _view.SeasonScroll = _view.CalendarOf(season);
    _view.windowsHandler->OpenNewWindowAndCloseLast(_view.episodeWindow);
    if (_view.navigationBar != nullptr) {
        _view.navigationBar->PressButton(nullptr);
    }
    _view.GoToPanel();
}

// Acts on the model's current episode, not on a calendar tile. Unreleased, it leads to the
// calendar; already passed, to the replay prompt; otherwise to the ticket check.
void MainMenuController::OnContinueButtonClick() {
    if (!_model.IsCurrentEpisodeReleased()) {
        // The season told so far: its calendar says what comes next.
        _view.GenerateEpisodes(_model.SeasonNumber());
        OpenSeasonWindow();
        return;
    }
    const std::vector<int> passed = _model.EpisodesPassed();
    const int current = _model.CurrentEpisode();
    if (std::find(passed.begin(), passed.end(), current) != passed.end()) {
        _view.ShowReplayWindow(current);
    } else {
        SubTickets();
    }
    LogProduct(_model, "Episode open", {{"episode_number", current}});
}

void MainMenuController::OnEpisodePlayButtonClick() {
    const ScrollSpan* calendar = _view.SeasonScroll;
    if (calendar == nullptr) {
        return;
    }
    // The answers come from the chosen tile's tag. A tile neither locked nor passed falls through
    // to SubTickets, which opens the model's current episode.
    if (calendar->CurrentEpisodeLock()) {
        Show(_view.LockedPanel, true);
        return;
    }
    if (calendar->CurrentEpisodePassed()) {
        _view.ShowReplayWindow(calendar->CurrentEpisode());
        return;
    }
    SubTickets();
    LogProduct(_model, "Episode open", {{"episode_number", _model.CurrentEpisode()}});
}

// Despite the name, no ticket is taken here: the need for one is checked and noted for
// StartEpisode. If one is required, 0 tickets bring up the warning and 1 is enough; if none is
// required, the count does not matter.
void MainMenuController::SubTickets() {
    const bool required = _model.IsTicketRequired();
    if (required && _model.Tickets() <= 0) {
        Show(_view.TicketsWarningPanel, true);
        return;
    }
    _model.aTicketIsRequiredToRedeem = required;
    GameCore::analytics().Send_EpisodeOpened(_model.SeasonNumber(), _model.CurrentEpisode());
    LoadEpisode();
}

// The stages follow one another through callbacks: the panel fades, the preloader appears, the
// bundles load, the transition plays, and StartEpisode runs. Each callback tests the view again,
// as the menu may go away between any two stages.
void MainMenuController::LoadEpisode() {
    Engine::WeakRef<MainMenuView> view(&_view);
    auto afterFade = [this, view] {
        if (!view) {
            return;
        }
        if (_view.navigationBar != nullptr) {
            _view.navigationBar->gameObject().SetActive(false);
        }
        Show(_view.Header, false);
        Show(_view.Preloader, true);
        _view.GeneratePreloader();
        // Kept by value so that the start is logged under the episode whose bundles were
        // requested, even if the model has moved on by then.
        const int episode = _model.CurrentEpisode();
        _model.GetEpisodeBundles(
            "episode " + std::to_string(episode),
            [this, view](float progress) {
                if (view) {
                    _view.UpdateLoadingBar(progress);
                }
            },
            [this, view, episode] {
                if (!view) {
                    return;
                }
                const int season = _model.SeasonNumber();
                // Season 1 logs the plain "Episode start", season 2 "Episode start season 2". The
                // temporary string behind c_str() lives until the call returns.
                LogProduct(_model,
                           season == 1 ? "Episode start"
                                       : ("Episode start season " + std::to_string(season)).c_str(),
                           {{"episode_number", episode}});
                GameCore::transition().DoTransition(TransitionMode::In, TransitionMaterial::Stars,
                                                    0.0f, 1.0f, false, [this, view] {
                                                        if (view) {
                                                            StartEpisode();
                                                        }
                                                    });
            });
    };
    // With no panel to fade there is no fade to wait for, so the next stage runs at once.
    if (_view.EpisodesPanel == nullptr) {
        afterFade();
        return;
    }
    _view.SetVisibility(*_view.EpisodesPanel, false, afterFade);
}

void MainMenuController::StartEpisode() {
    // These are read before SetState, so what is charged and reported does not depend on what the
    // change of state does to the model.
    const bool takeTicket = _model.aTicketIsRequiredToRedeem;
    const int season = _model.SeasonNumber();
    const int episode = _model.CurrentEpisode();
    _model.SetState(std::make_shared<Model::PlayerStates::EpisodePlayerState>());
    // The ticket goes only now, after loading and the transition, so a load that never finishes
    // costs nothing: 3 tickets become 2 here. Clearing the flag keeps a later start from charging
    // for this one again.
    if (takeTicket) {
        _model.Season().isEpisodeStarted.SetValue(true);
        _model.aTicketIsRequiredToRedeem = false;
        _model.SetTickets(_model.Tickets() - 1);
    }
    GameCore::analytics().Send_EpisodeLoaded(season, episode);
}

void MainMenuController::OnReplyButtonClick() {
    const int episode = _view.episodeToReplay;
    Show(_view.ReplyPanel, false);
    // Checked before WindBackTo, so a player without a ticket keeps the progress made. A replay
    // asks for a ticket here whatever IsTicketRequired says.
    if (_model.Tickets() <= 0) {
        Show(_view.NeedTicketInfo, true);
        return;
    }
    _model.WindBackTo(episode);
    Engine::WeakRef<MainMenuView> view(&_view);
    // The episode opens as the continuation of the save, so that the wound-back progress is dealt
    // with first; SubTickets then makes its own ticket check.
    SaveThenContinue::Start([this, view] {
        if (view) {
            SubTickets();
        }
    });
}

}  // namespace Menus
