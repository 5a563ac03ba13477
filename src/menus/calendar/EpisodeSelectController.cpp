/*
 * Runs the episode picker of a calendar page: a click on a tile selects its episode and redraws
 * the details around it. Start reads each episode number from the name of the button's parent tile
 * and binds the click; the handler then takes the status from that tile's tag, so names must be
 * set before Start and tags before a click. A page that only announces something uses SetAnnounce
 * instead.
 */
#include "menus/calendar/EpisodeSelectController.h"

#include <charconv>

#include "platform/engine/GameObject.h"
#include "platform/engine/widgets/Button.h"
#include "platform/engine/widgets/Image.h"
#include "platform/engine/widgets/Text.h"

namespace Menus {

namespace {

void SetActive(Engine::GameObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

// The episode number a tile is named after; 0 for any other name.
int TileNumber(const Engine::GameObject& tile) {
    // Stays 0 when the name does not begin with a number, since from_chars leaves its output
    // untouched on failure.
    int number = 0;
    const std::string& name = tile.name;
    std::from_chars(name.data(), name.data() + name.size(), number);
    return number;
}

}  // namespace

int& EpisodeSelectController::SelectedEpisode() {
    // One value shared by all controllers, so a selection made on one page replaces that of
    // another; 0 means none yet.
    static int selected = 0;
    return selected;
}

void EpisodeSelectController::Start() {
    for (int i = 0; i < static_cast<int>(episodeButtons.size()); ++i) {
        Engine::Button* button = episodeButtons[i];
        if (button == nullptr || button->gameObject().parent() == nullptr) {
            continue;  // the announcing page has no tiles
        }
        const int number = TileNumber(*button->gameObject().parent());
        // The index is captured along with the number because posters and tileTexts are looked up
        // by the button's position, not by episode.
        button->onClick.Add([this, number, i] { OnEpisodeSelectButtonClick(number, i); });
    }
    _ready = true;
}

void EpisodeSelectController::OnEpisodeSelectButtonClick(int episodeNumber, int buttonIndex) {
    if (buttonIndex < 0 || buttonIndex >= static_cast<int>(episodeButtons.size()) ||
        episodeButtons[buttonIndex] == nullptr) {
        return;
    }
    SelectedEpisode() = episodeNumber;
    for (int i = 0; i < static_cast<int>(episodeButtons.size()); ++i) {
        SetButtonState(i == buttonIndex, i);
    }
    if (choosenEpisodePoster != nullptr && posters[buttonIndex] != nullptr) {
        choosenEpisodePoster->sprite = posters[buttonIndex]->sprite;
    }
    if (choosenEpisodeText != nullptr) {
        choosenEpisodeText->SetText("EPISODE " + std::to_string(episodeNumber));
    }
    const Engine::GameObject* tile = episodeButtons[buttonIndex]->gameObject().parent();
    // A button without a parent tile passes an empty tag, which is handled like a playable
    // episode.
    SetChoosenEpisodeInfo(tile != nullptr ? tile->tag : std::string());
    if (updateTicketState && ticket != nullptr) {
        updateTicketState(*ticket);
    }
}

void EpisodeSelectController::SetChoosenEpisodeInfo(const std::string& tag) {
    const bool passed = tag == kPassedTag;
    const bool locked = tag == kLockedTag;
    // A passed episode keeps the play button but swaps its icon for the replay one; a locked one
    // loses both icons and the button.
    SetActive(playButtonObject, !locked);
    SetActive(lockedPanel, locked);
    SetActive(passedPanel, passed);
    SetActive(playIconObject, !locked && !passed);
    SetActive(replayIconObject, passed);
}

void EpisodeSelectController::SetButtonState(bool active, int buttonIndex) {
    // Entry 1 holds the selected colour and entry 0 the unselected one.
    const Engine::Color& colour = ActiveDeactiveColors[active ? 1 : 0];
    for (Engine::Text* text : tileTexts[buttonIndex]) {
        if (text != nullptr) {
            text->SetColor(colour);
        }
    }
}

void EpisodeSelectController::SetAnnounce(const std::string& text) {
    SetActive(ticket, false);
    SetActive(playButtonObject, false);
    SetActive(lockedPanel, false);
    // The passed panel is reused to carry the announcement, which is written into completedText.
    SetActive(passedPanel, true);
    if (choosenEpisodeText != nullptr) {
        choosenEpisodeText->gameObject().SetActive(false);
    }
    if (completedText != nullptr) {
        completedText->SetText(text);
    }
}

}  // namespace Menus
