/*
 * Fills the season wheel from the menu's model and shows the current season's poster, texts and
 * continue button beside it. Init keeps the model and fills the wheel at once, then fills it again
 * when the poster bundle arrives. Show refreshes the current season's part at each opening, so
 * progress made since the last one appears. Both parts read the kept model and do nothing before
 * Init has run.
 */
#include "menus/mainmenu/SeasonWindow.h"

#include <vector>

#include "backend/SeasonConfig.h"
#include "content/NewBundlesManager.h"
#include "core/base/GameCore.h"
#include "data/NewStorage.h"
#include "menus/mainmenu/MainMenuModel.h"
#include "menus/wheel/EpisodesWheel.h"
#include "menus/wheel/EpisodesWheelElement.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"

namespace Menus {

void SeasonWindow::Init(MainMenuModel& model) {
    _model = &model;
    FillWheel();
    if (GameCore::bundles().FindBundle(NewBundlesManager::kSeasonPostersBundle) != nullptr) {
        return;
    }
    // The wheel works without its pictures; they come in when the bundle does.
    Engine::WeakRef<SeasonWindow> self(this);
    GameCore::bundles().LoadSeasonPreviewPosters([self] {
        if (SeasonWindow* window = self.Get()) {
            window->FillWheel();
        }
    });
}

void SeasonWindow::FillWheel() {
    if (episodeWheel == nullptr || _model == nullptr) {
        return;
    }
    std::vector<const SeasonConfig*> seasons;
    // Season numbers start at 1. A number without a config is skipped, so the wheel can hold fewer
    // seasons than SeasonCount().
    for (int n = 1; n <= _model->SeasonCount(); ++n) {
        if (const SeasonConfig* config = _model->SeasonConfigOf(n)) {
            seasons.push_back(config);
        }
    }
    // Set ahead of both branches, because the refresh and the wheel's first build each hand this
    // function to the cards.
    episodeWheel->posters = &MainMenuModel::GetWheelPoster;
    // A second episodeWheel->Init would put the current season back in the middle and lose the
    // card the player had rolled to.
    if (!episodeWheel->listOfElements().empty()) {
        // Already built: only the pictures are new.
        for (EpisodesWheelElement* element : episodeWheel->listOfElements()) {
            if (const SeasonConfig* config = _model->SeasonConfigOf(element->seasonIndex)) {
                element->Init(*config, episodeWheel->posters);
            }
        }
        return;
    }
    episodeWheel->Init(_model->SeasonNumber(), seasons);
}

bool SeasonWindow::Show() {
    const bool shown = AWindow::Show();
    ShowSeason();
    return shown;
}

void SeasonWindow::ShowSeason() {
    if (_model == nullptr) {
        return;
    }
    const int season = _model->SeasonNumber();
    // An unset and an empty current episode both count as not started, which hides the continue
    // button.
    const bool started = !_model->Season().current_episode.Value().value_or("").empty();
    if (continueButton != nullptr) {
        continueButton->gameObject().SetActive(started);
    }
    const std::string episode = std::to_string(_model->CurrentEpisode());
    if (poster != nullptr) {
        // The poster is looked up by season and a text key: episode 3 asks for "episode 3".
        poster->sprite = _model->GetSeasonPoster(season, "episode " + episode);
    }
    if (seasonText != nullptr) {
        seasonText->SetText("Season " + std::to_string(season));
    }
    if (dayText != nullptr) {
        dayText->SetText("Day " + std::to_string(_model->CurrentDay()));
    }
    if (episodeText != nullptr) {
        episodeText->SetText("Episode " + episode);
    }
    if (continueButtonText != nullptr) {
        continueButtonText->SetText("CONTINUE S" + std::to_string(season));
    }
}

}  // namespace Menus
