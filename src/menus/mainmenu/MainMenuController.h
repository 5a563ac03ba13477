// The main menu's flow: choosing a season, opening an episode (with a ticket when it takes one),
// replays, the counters' shop buttons, the double reward after an episode and the prompts the
// menu was opened with. Built by the factory with the view and the model; it sets the view up.
#pragma once

#include <functional>

namespace Menus {

class MainMenuModel;
class MainMenuView;

class MainMenuController {
public:
    MainMenuController(MainMenuView& view, MainMenuModel& model);

    void CheckForUpdateCurrentEpisode();
    void InitView();
    void CheckForSorryWindow();
    // Opens the shop on tab 0 (gems) or 1 (tickets).
    void OpenShop(int tab);
    // The double reward's ad was watched: one more gem.
    void DoubleGemForAd();
    void OnSeasonPlayButtonClick();
    void OpenSeasonWindow();
    void OnContinueButtonClick();
    void OnEpisodePlayButtonClick();
    void OnReplyButtonClick();
    void SubTickets();
    void LoadEpisode();
    void StartEpisode();

private:
    void ActOnEntryFlags();
    void OnDoubleRewardButtonClick();

    MainMenuView& _view;
    MainMenuModel& _model;
};

}  // namespace Menus
